// Layout rules of tables (spans, widths, heights, box parameters, the band
// test, the column size block) and the dimension file.

#include "converter/CConv.h"
#include "tables/dimension_file.h"
#include "tables/layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Attribute number(int value) { return Attribute("x", INT_TYPE, value, std::to_string(value)); }
Attribute percent(int value) { return Attribute("x", PERCENT_TYPE, value, std::to_string(value) + "%"); }
Attribute word(const std::string& text) { return Attribute("x", STRING_TYPE, text); }

std::string columnSizes(const std::vector<SizeSpec>& wlist, bool inlineTables = false, uint64_t instance = 0) {
    std::ostringstream out;
    writeColumnSizes(out, instance, wlist, inlineTables);
    return out.str();
}

}  // namespace

TEST(TableLayoutTest, SpansAreClampedAsBrowsersDo) {
    const Attribute big = number(2000000000), zero = number(0), negative = number(-3), text = word("x");
    EXPECT_EQ(colspanValue(nullptr), 1);
    EXPECT_EQ(colspanValue(&big), 1000);
    EXPECT_EQ(colspanValue(&zero), 1);
    EXPECT_EQ(colspanValue(&negative), 1);
    EXPECT_EQ(colspanValue(&text), 1);
    EXPECT_EQ(rowspanValue(&big), 65534);
    EXPECT_EQ(rowspanValue(&zero), 1);
}

TEST(TableLayoutTest, HeightsAreNeverNegative) {
    const Attribute forty = number(40), negative = number(-40), huge = number(1000000);
    EXPECT_EQ(heightValue(nullptr), 0);
    EXPECT_EQ(heightValue(&forty), 40);
    EXPECT_EQ(heightValue(&negative), 0);
    EXPECT_EQ(heightValue(&huge), 1000);
}

TEST(TableLayoutTest, BoxParameters) {
    const Attribute off = word(" OFF "), yes = word("yes"), two = number(2), pct = percent(5), neg = number(-4);
    EXPECT_EQ(borderValue(nullptr), 0);
    EXPECT_EQ(borderValue(&off), 0);
    EXPECT_EQ(borderValue(&yes), 0.5);
    EXPECT_EQ(borderValue(&two), 1);
    EXPECT_EQ(borderValue(&neg), 0);
    EXPECT_EQ(spacingValue(nullptr), 1.5);
    EXPECT_EQ(spacingValue(&pct), 1.5);
    EXPECT_EQ(spacingValue(&two), 2);
    EXPECT_EQ(spacingValue(&neg), 0);
}

TEST(TableLayoutTest, TableWidths) {
    struct Case {
        const Attribute* width;
        double floatPercent, percent, inches;
    };
    const Attribute pixels = number(300), eighty = percent(80), negative = number(-5), over = percent(150),
                    text = word("auto");
    const Case cases[] = {{nullptr, 66, 100, 0}, {&pixels, 0, 0, 300.0 / 72}, {&eighty, 80, 80, 0},
                          {&negative, 66, 100, 0}, {&over, 100, 100, 0}, {&text, 66, 100, 0}};
    for (const Case& c : cases) {
        TableWidth w = tableWidth(c.width);
        EXPECT_DOUBLE_EQ(w.floatPercent, c.floatPercent);
        EXPECT_DOUBLE_EQ(w.percent, c.percent);
        EXPECT_DOUBLE_EQ(w.inches, c.inches);
    }
}

TEST(TableLayoutTest, CellWidthsFillTheirColumns) {
    struct Case {
        Attribute width;
        int colspan, minwidth;
        SizeSpec expected;
    };
    const Case cases[] = {{percent(50), 2, 8, {1, 25}}, {number(100), 2, 8, {2, 50}}, {number(4), 1, 8, {2, 8}},
                          {number(-100), 1, 8, {0, 0}}, {word("auto"), 1, 8, {0, 0}}};
    for (const Case& c : cases) {
        std::vector<SizeSpec> wlist(3);
        requestCellWidth(wlist, 1, c.colspan, &c.width, c.minwidth);
        for (int column = 1; column < 1 + c.colspan; ++column) {
            EXPECT_EQ(wlist[column].kind, c.expected.kind) << c.width.text();
            EXPECT_DOUBLE_EQ(wlist[column].value, c.expected.value) << c.width.text();
        }
        EXPECT_EQ(wlist[0].kind, 0);
    }
}

TEST(TableLayoutTest, BandClosesWhenNoCellReachesBelowTheRow) {
    EXPECT_TRUE(bandClosed({1, 1, 1}, 3, 1));
    EXPECT_TRUE(bandClosed({1, 0, 1}, 3, 1));   // a short row
    EXPECT_FALSE(bandClosed({2, 1}, 2, 1));     // a row span below
    EXPECT_TRUE(bandClosed({2, 2}, 2, 2));
    EXPECT_FALSE(bandClosed({3, 1}, 2, 2));     // held open, the second column left short
    EXPECT_FALSE(bandClosed({2}, 1, 1));        // one column spanning two rows
}

TEST(TableLayoutTest, RealsWithoutExponents) {
    EXPECT_EQ(texReal(0.66), "0.66");
    EXPECT_EQ(texReal(300.0 / 72), "4.16667");
    EXPECT_EQ(texReal(1e-7), "0");
    EXPECT_EQ(texReal(-0.25), "-0.25");
}

TEST(TableLayoutTest, ColumnSizeBlocks) {
    EXPECT_EQ(columnSizes({{1, 50}, {2, 100}, {0, 0}}),
              "\\newcommand{\\hlxtblsza}{\\hlxmakecolsize{1}{0.5\\hlxcolwidth - 1.38889in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxmakecolsize{2}{1.38889in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxmakecolsize{3}{0.5\\hlxcolwidth - 1.38889in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxfitcolumns\n"
              "}\n");
    EXPECT_EQ(columnSizes({{}, {}, {}}),
              "\\newcommand{\\hlxtblsza}{\\hlxmakecolsize{1}{0.333333\\hlxcolwidth - 0in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxmakecolsize{2}{0.333333\\hlxcolwidth - 0in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxmakecolsize{3}{0.333333\\hlxcolwidth - 0in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxfitcolumns\n"
              "}\n");
    // A column no cell starts in takes no room, nor a share of the width.
    EXPECT_EQ(columnSizes({{}, {1, 30, true}, {}}),
              "\\newcommand{\\hlxtblsza}{\\hlxmakecolsize{1}{0.5\\hlxcolwidth - 0in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxemptycolumn{2}\n"
              "\\hlxmakecolsize{3}{0.5\\hlxcolwidth - 0in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxfitcolumns\n"
              "}\n");
    EXPECT_EQ(columnSizes({}), "\\newcommand{\\hlxtblsza}{}\n");
    EXPECT_EQ(columnSizes({}, false, 27), "\\newcommand{\\hlxtblszbb}{}\n");
    // Percentages over 100 leave the other columns a negative share, which
    // the column macro turns into 0. The last line narrows columns that
    // are wider than the line together.
    EXPECT_EQ(columnSizes({{1, 80}, {1, 40}, {0, 0}}, true),
              "\\hlxmakecolsize{1}{0.8\\hlxcolwidth - 0in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxmakecolsize{2}{0.4\\hlxcolwidth - 0in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxmakecolsize{3}{-0.2\\hlxcolwidth - 0in - 2\\fboxsep - 2\\fboxrule}\n"
              "\\hlxfitcolumns\n");
}

// ***  The dimension file  ***

struct DimensionFileTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char pattern[] = "/tmp/hlxdimXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
};

TEST_F(DimensionFileTest, CreatedForItsOwnerOnlyAndWrittenThroughItsDescriptor) {
    std::ostringstream document;
    RunSettings settings;
    settings.tempDir = dir;
    CConv conv(document, settings);
    ASSERT_TRUE(conv.openTableDimFile());
    const std::string& name = conv.tableDimFileName();
    ASSERT_EQ(name.size(), dir.size() + 15);
    EXPECT_EQ(name.substr(dir.size(), 3), "tab");
    EXPECT_EQ(name.substr(name.size() - 4), ".tex");
    struct stat info {};
    ASSERT_EQ(lstat(name.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(access(name.substr(0, name.size() - 4).c_str(), F_OK), 0);  // the reserved name stays
    writeColumnSizes(conv.tableDimFile(), 0, {}, false);
    conv.closeTableDimFile();
    std::ifstream file(name);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "\\newcommand{\\hlxtblsza}{}\n");
}

TEST_F(DimensionFileTest, NeverOpensAnExistingFileOrALink) {
    std::string target = dir + "target", link = dir + "link.tex", fresh = dir + "fresh.tex";
    std::ofstream(target) << "keep";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_LT(createExclusive(link), 0);
    EXPECT_LT(createExclusive(target), 0);
    int fd = createExclusive(fresh);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ifstream kept(target);
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "keep");
}

TEST_F(DimensionFileTest, MissingDirectoryFailsAndInlineTablesNeedNone) {
    std::ostringstream document;
    RunSettings settings;
    settings.tempDir = dir + "missing/";
    EXPECT_FALSE(CConv(document, settings).openTableDimFile());
    settings.inlineTables = true;
    EXPECT_TRUE(CConv(document, settings).openTableDimFile());
}
