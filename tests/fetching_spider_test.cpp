// The spider table: page names, the order pages are handed out, the name
// counter and the listing written into the document.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "fetching/SpiderTable.h"

namespace {

using Page = std::pair<std::string, std::string>;

const std::string kListingHeader =
    "\n"
    "%% %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n"
    "%% Spider Table\n"
    "%% %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n"
    "\n";

std::string listing(const SpiderTable& table) {
    std::ostringstream out;
    LatexWriter writer(out);
    table.list_spider_table(writer);
    return out.str();
}

TEST(SpiderTable, FirstPageIsNamedFirstAndListedProcessed) {
    SpiderTable table;
    EXPECT_EQ(table.spider_name("http://h/index.html", "", true), "spider_xxx_0");
    EXPECT_EQ(listing(table), kListingHeader + "%% url=http://h/index.html tag=spider_xxx_0 processed=true\n");
    EXPECT_EQ(table.next_page(), Page());
}

TEST(SpiderTable, PagesComeInByteOrderOfTheirUrls) {
    SpiderTable table;
    table.spider_name("http://h/z.html", "", false);
    table.spider_name("http://h/B.html", "", false);
    table.spider_name("http://h/a.html", "", false);
    EXPECT_EQ(table.next_page(), Page("http://h/B.html", "spider_xxx_1"));
    EXPECT_EQ(table.next_page(), Page("http://h/a.html", "spider_xxx_2"));
    EXPECT_EQ(table.next_page(), Page("http://h/z.html", "spider_xxx_0"));
    EXPECT_EQ(table.next_page(), Page());
    for (const auto& [url, entry] : table.entries()) EXPECT_TRUE(entry.processed) << url;
}

TEST(SpiderTable, APageFoundLaterComesNextWhenItsUrlSortsFirst) {
    SpiderTable table;
    table.spider_name("http://h/m.html", "", false);
    table.spider_name("http://h/z.html", "", false);
    EXPECT_EQ(table.next_page(), Page("http://h/m.html", "spider_xxx_0"));
    table.spider_name("http://h/a.html", "", false);
    table.spider_name("http://h/m.html", "", false);
    EXPECT_EQ(table.next_page(), Page("http://h/a.html", "spider_xxx_2"));
    EXPECT_EQ(table.next_page(), Page("http://h/z.html", "spider_xxx_1"));
    EXPECT_EQ(table.next_page(), Page());
}

TEST(SpiderTable, KnownPageKeepsItsNameButUsesUpANumber) {
    SpiderTable table;
    table.spider_name("http://h/index.html", "", true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.spider_name("http://h/p.html", "", false), "spider_xxx_1");
    EXPECT_EQ(table.spider_name("http://h/index.html", "", false), "spider_xxx_0");
    EXPECT_EQ(table.entries().size(), 2u);
    EXPECT_EQ(table.counter(), 5u);
    EXPECT_EQ(table.spider_name("http://h/q.html", "", false), "spider_xxx_5");
    EXPECT_TRUE(table.entries().at("http://h/index.html").processed);
}

TEST(SpiderTable, ProposedNameIsUsedWithoutANumber) {
    SpiderTable table;
    EXPECT_EQ(table.spider_name("http://h/p.html", "chosen", false), "chosen");
    EXPECT_EQ(table.spider_name("http://h/p.html", "other", false), "chosen");
    EXPECT_EQ(table.counter(), 0u);
}

TEST(SpiderTable, EmptyUrlGivesNoNameAndChangesNothing) {
    SpiderTable table;
    EXPECT_EQ(table.spider_name("", "", false), "");
    EXPECT_EQ(table.counter(), 0u);
    EXPECT_TRUE(table.entries().empty());
}

TEST(SpiderTable, EmptyTableListsTheHeaderAlone) {
    EXPECT_EQ(listing(SpiderTable()), kListingHeader);
}

TEST(SpiderTable, ListingShowsUrlsWithoutPasswordsInKeyOrder) {
    SpiderTable table;
    table.spider_name("http://u:secret@h/b.html", "", true);
    table.spider_name("http://h/a.html", "", false);
    EXPECT_EQ(listing(table), kListingHeader +
                                  "%% url=http://h/a.html tag=spider_xxx_1 processed=false\n"
                                  "%% url=http://u@h/b.html tag=spider_xxx_0 processed=true\n");
    EXPECT_EQ(table.next_page(), Page("http://h/a.html", "spider_xxx_1"));
    EXPECT_EQ(listing(table), kListingHeader +
                                  "%% url=http://h/a.html tag=spider_xxx_1 processed=true\n"
                                  "%% url=http://u@h/b.html tag=spider_xxx_0 processed=true\n");
}

}  // namespace
