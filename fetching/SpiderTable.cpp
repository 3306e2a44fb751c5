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

void SpiderTable::list_spider_table(std::ostream& out) const {
    out << "\n" << kRuleLine << "\n%% Spider Table\n" << kRuleLine << "\n\n";
    for (const auto& [url, entry] : mEntries) {
        out << "%% url=" << display_url(entry.url) << " tag=" << entry.tag
            << " processed=" << (entry.processed ? "true" : "false") << "\n";
    }
}
