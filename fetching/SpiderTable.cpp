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
    if (const auto known = mIndex.find(url); known != mIndex.end()) return known->second->tag;
    const auto entered = mEntries.try_emplace(url, SpiderEntry{url, name, processed}).first;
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

// A line break inside a URL would end the comment line and let the rest of
// the URL reach the document as LaTeX; it is listed as a blank.
static std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

void SpiderTable::list_spider_table(std::ostream& out) const {
    out << "\n" << kRuleLine << "\n%% Spider Table\n" << kRuleLine << "\n\n";
    for (const auto& [url, entry] : mEntries) {
        out << "%% url=" << one_line(display_url(entry.url)) << " tag=" << entry.tag
            << " processed=" << (entry.processed ? "true" : "false") << "\n";
    }
}
