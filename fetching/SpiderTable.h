#pragma once
// The pages of the run, by absolute URL, each with the anchor name it is
// written under and whether it has been taken for conversion.
//
// Pages are listed and handed out in byte order of their URLs. Looking a
// page up takes constant time and handing out the next one logarithmic
// time, so that a site of many pages with many links between them is
// spidered in time that grows with its size, not faster.

#include "latex/LatexWriter.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct SpiderEntry {
    std::string url;
    std::string tag;
    bool processed = false;
};

class SpiderTable {
public:
    // Name of the page at url, entering it when new. An empty proposed name
    // asks for a generated one ("spider_xxx_" and a counter), which uses up a
    // number even when the page turns out to be known. An empty url gives "".
    std::string spider_name(const std::string& url, const std::string& proposed, bool processed);

    // The first unprocessed page in URL order, now marked processed, as
    // (url, name); both empty when none is left.
    std::pair<std::string, std::string> next_page();

    // Writes the table as LaTeX comment lines.
    void list_spider_table(LatexWriter& out) const;

    const std::map<std::string, SpiderEntry>& entries() const { return mEntries; }
    uint64_t counter() const { return mSpiderCounter; }

private:
    std::map<std::string, SpiderEntry> mEntries;  // byte-wise order of the URLs
    // The same entries by URL, for lookups; the views point into mEntries' keys.
    std::unordered_map<std::string_view, SpiderEntry*> mIndex;
    std::set<std::string_view> mUnprocessed;  // URLs not yet handed out, in order
    uint64_t mSpiderCounter = 0;
};
