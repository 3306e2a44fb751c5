#include "fetching/SpiderTable.h"

#include "fetching/url.h"

namespace {

const char* const kRuleLine = "%% %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%";

}  // namespace

std::string SpiderTable::spider_name(const std::string& url, const std::string& proposed,
                                     bool processed) {
    if (url.empty()) return "";
    std::string name = proposed;
    if (name.empty()) name = "spider_xxx_" + std::to_string(mSpiderCounter++);
    const auto found = mEntries.try_emplace(url, SpiderEntry{url, name, processed}).first;
    return found->second.tag;
}

std::pair<std::string, std::string> SpiderTable::next_page() {
    for (auto& [url, entry] : mEntries) {
        if (entry.processed) continue;
        entry.processed = true;
        return {entry.url, entry.tag};
    }
    return {};
}

void SpiderTable::list_spider_table(LatexWriter& out) const {
    out.write("\n");
    out.write(kRuleLine);
    out.write("\n%% Spider Table\n");
    out.write(kRuleLine);
    out.write("\n\n");
    for (const auto& [url, entry] : mEntries) {
        out.write("%% url=");
        out.writeCommentText(display_url(entry.url));
        out.write(" tag=");
        out.writeCommentText(entry.tag);
        out.write(entry.processed ? " processed=true\n" : " processed=false\n");
    }
}
