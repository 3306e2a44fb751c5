/*
 * Records each page once under its URL and hands out those still waiting. A new page is stored in
 * the ordered map, while the index and the waiting set only refer to it there. next_page draws
 * from the waiting set, so pages may be entered between its calls.
 */
#include "fetching/SpiderTable.h"

#include "support/url.h"

namespace {

const char* const kRuleLine = "%% %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%";

}  // namespace

std::string SpiderTable::spider_name(const std::string& url, const std::string& proposed,
                                     bool processed) {
    if (url.empty()) return "";
    std::string name = proposed;
    if (name.empty()) name = "spider_xxx_" + std::to_string(mSpiderCounter++);
    // A known page keeps its first name; the proposed name and the processed flag are then
    // ignored.
    if (const auto known = mIndex.find(url); known != mIndex.end()) return known->second->tag;
    const auto entered = mEntries.try_emplace(url, SpiderEntry{url, name, processed}).first;
    // The view must be of the map's own key: url belongs to the caller, while map nodes stay put
    // as others are inserted.
    const std::string_view key = entered->first;
    mIndex.emplace(key, &entered->second);
    if (!processed) mUnprocessed.insert(key);
    return name;
}

std::pair<std::string, std::string> SpiderTable::next_page() {
    if (mUnprocessed.empty()) return {};
    SpiderEntry& entry = *mIndex.at(*mUnprocessed.begin());
    mUnprocessed.erase(mUnprocessed.begin());
    entry.processed = true;
    return {entry.url, entry.tag};
}

void SpiderTable::list_spider_table(LatexWriter& out) const {
    out.write("\n");
    out.write(kRuleLine);
    out.write("\n%% Spider Table\n");
    out.write(kRuleLine);
    out.write("\n\n");
    for (const auto& [url, entry] : mEntries) {
        out.write("%% url=");
        out.write(display_url(entry.url), Escape::Comment);
        out.write(" tag=");
        out.write(entry.tag, Escape::Comment);
        out.write(entry.processed ? " processed=true\n" : " processed=false\n");
    }
}
