#pragma once
// The pages of the run, by absolute URL, each with the anchor name it is
// written under and whether it has been taken for conversion.

#include "converter/LatexWriter.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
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
    uint64_t mSpiderCounter = 0;
};
