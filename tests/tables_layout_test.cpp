// Layout rules of tables (spans, widths, heights, box parameters, the band
// test, the column size block) and the dimension file.

#include "converter/Converter.h"
#include "tables/content_width.h"
#include "tables/dimension_file.h"
#include "tables/layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three helpers make attributes as a page would give them: a plain number, a percentage and a
// word. The name "x" plays no part in the results below.
Attribute number(int value) { return Attribute("x", INT_TYPE, value, std::to_string(value)); }
Attribute percent(int value) { return Attribute("x", PERCENT_TYPE, value, std::to_string(value) + "%"); }
Attribute word(const std::string& text) { return Attribute("x", STRING_TYPE, text); }

// Returns as text what would be written to the dimension file, or into the document for inline
// tables.
std::string columnSizes(const std::vector<SizeRequest>& wlist, bool inlineTables = false, uint64_t instance = 0,
                        const std::vector<ContentWidth>& content = {}, bool fill = false) {
    std::ostringstream out;
    writeColumnSizes(out, instance, {wlist, content, fill}, inlineTables);
    return out.str();
}

}  // namespace

// A column span stays between 1 and 1000 and a row span between 1 and 65534. A missing attribute,
// a word, zero or a negative number all count as 1, so code that loops over a span runs at least
// once and not without bound.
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

// Missing and negative heights become 0 and large ones stop at 1000.
TEST(TableLayoutTest, HeightsAreNeverNegative) {
    const Attribute forty = number(40), negative = number(-40), huge = number(1000000);
    EXPECT_EQ(heightValue(nullptr), 0);
    EXPECT_EQ(heightValue(&forty), 40);
    EXPECT_EQ(heightValue(&negative), 0);
    EXPECT_EQ(heightValue(&huge), 1000);
}

// A border comes out as half the number given, so 2 gives 1, and a word such as "yes" counts as a
// border of 1, giving 0.5. "Off" is recognised in any case and with blanks around it. Spacing is
// not halved; a percentage falls back to the default of 1.5, as a missing value does, while a
// negative number becomes 0.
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
    // The cases hold pointers, null for a missing attribute, so the attributes need names that
    // outlive the table of cases.
    const Attribute pixels = number(300), eighty = percent(80), negative = number(-5), over = percent(150),
                    text = word("auto");
    // A width in pixels gives inches, at 72 to the inch, and leaves both percentages at 0. A
    // percentage gives no inches and is capped at 100. Whatever cannot be used gets the defaults
    // of a missing width: 66 percent for a float and 100 otherwise.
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
        SizeRequest expected;
    };
    // The kind is 0 for no request, 1 for a percentage and 2 for pixels. A cell's width is divided
    // evenly among the columns it spans, so 50 percent over two gives 25 each. Pixels do not go
    // below the minimum, so 4 becomes 8. Points are converted at 96 to 72: 83.4 gives 111.2.
    const Case cases[] = {{percent(50), 2, 8, {1, 25}}, {number(100), 2, 8, {2, 50}}, {number(4), 1, 8, {2, 8}},
                          {number(-100), 1, 8, {0, 0}}, {word("auto"), 1, 8, {0, 0}},
                          // widths from a style attribute, in pixels at 96 to the inch
                          {word(" 83.4PT"), 1, 8, {2, 111.2}}, {word("120px"), 2, 8, {2, 60}},
                          {word("40%"), 1, 8, {1, 40}}, {word("1in"), 1, 8, {2, 96}}, {word("-3px"), 1, 8, {0, 0}},
                          {word("12furlongs"), 1, 8, {0, 0}}};
    for (const Case& c : cases) {
        // The cell starts in column 1 of three, so column 0 shows whether a request spills over to
        // the left.
        std::vector<SizeRequest> wlist(3);
        requestCellWidth(wlist, 1, c.colspan, &c.width, c.minwidth);
        for (int column = 1; column < 1 + c.colspan; ++column) {
            EXPECT_EQ(wlist[column].kind, c.expected.kind) << c.width.text();
            EXPECT_DOUBLE_EQ(wlist[column].value, c.expected.value) << c.width.text();
        }
        EXPECT_EQ(wlist[0].kind, 0);
    }
    // A column keeps what its own cells ask for over what a spanning cell
    // asks, whichever comes first.
    std::vector<SizeRequest> wlist(3);
    const Attribute half = percent(50), all = percent(90), pixels = number(30);
    requestCellWidth(wlist, 0, 1, &half, 8);
    // 90 percent over three columns is 30 each, but column 0 already has 50 from a cell of its own
    // and keeps it.
    requestCellWidth(wlist, 0, 3, &all, 8);
    EXPECT_DOUBLE_EQ(wlist[0].value, 50);
    EXPECT_DOUBLE_EQ(wlist[1].value, 30);
    // Now in the other order: column 1 holds 30 percent from the spanning cell and its own cell
    // asks for 30 pixels. The numbers are equal, so it is the kind that shows the replacement.
    requestCellWidth(wlist, 1, 1, &pixels, 8);
    EXPECT_EQ(wlist[1].kind, 2);
    EXPECT_DOUBLE_EQ(wlist[1].value, 30);
}

// The list says how many rows down each column is filled, followed by the number of columns and
// the rows read so far. A band is closed when no column is filled further than that. With {2, 1}
// after one row it stays open; with {2, 2} after two it closes. A column that falls short does not
// hold it open.
TEST(TableLayoutTest, BandClosesWhenNoCellReachesBelowTheRow) {
    EXPECT_TRUE(bandClosed({1, 1, 1}, 3, 1));
    EXPECT_TRUE(bandClosed({1, 0, 1}, 3, 1));   // a short row
    EXPECT_FALSE(bandClosed({2, 1}, 2, 1));     // a row span below
    EXPECT_TRUE(bandClosed({2, 2}, 2, 2));
    EXPECT_FALSE(bandClosed({3, 1}, 2, 2));     // held open, the second column left short
    EXPECT_FALSE(bandClosed({2}, 1, 1));        // one column spanning two rows
}

// TeX cannot read a number such as 1e-07, which a stream would print for the third value, so tiny
// values become 0. Other values keep six significant digits.
TEST(TableLayoutTest, RealsWithoutExponents) {
    EXPECT_EQ(texReal(0.66), "0.66");
    EXPECT_EQ(texReal(300.0 / 72), "4.16667");
    EXPECT_EQ(texReal(1e-7), "0");
    EXPECT_EQ(texReal(-0.25), "-0.25");
}

// The column numbers written count from 1. Widths are rounded up, so 10.2 becomes 11 and text is
// not squeezed. The largest width is at least the smallest: the third column has 30 and 12 and is
// written as 30 and 30. A request of 50 percent becomes a factor of 0.5, and 100 pixels become
// 100/72 inches.
TEST(TableLayoutTest, ColumnSizeBlocks) {
    // Each column with the widths of its content, in whole points, and
    // the width its cells ask for; then the table's width is shared out.
    EXPECT_EQ(columnSizes({{1, 50}, {2, 100}, {0, 0}}, false, 0, {{10.2, 40}, {0, 0}, {30, 12}}),
              "\\newcommand{\\hlxtblsza}{\\hlxcolumn{1}{11}{40}{0.5\\hlxcolwidth}\n"
              "\\hlxcolumn{2}{0}{0}{1.38889in}\n"
              "\\hlxcolumn{3}{30}{30}{}\n"
              "\\hlxlayoutcolumns{0}\n"
              "\\hlxfitcolumns\n"
              "}\n");
    // A column no cell starts in takes no room; a table with a width of its
    // own fills it.
    EXPECT_EQ(columnSizes({{}, {1, 30, true}, {}}, true, 0, {}, true),
              "\\hlxcolumn{1}{0}{0}{}\n"
              "\\hlxemptycolumn{2}\n"
              "\\hlxcolumn{3}{0}{0}{}\n"
              "\\hlxlayoutcolumns{1}\n"
              "\\hlxfitcolumns\n");
    // Without columns the command is still defined, but empty, so a table that calls it does not
    // fail.
    EXPECT_EQ(columnSizes({}), "\\newcommand{\\hlxtblsza}{}\n");
    // The table's number goes into the command's name in letters, as TeX names cannot hold digits:
    // 27 gives "bb".
    EXPECT_EQ(columnSizes({}, false, 27), "\\newcommand{\\hlxtblszbb}{}\n");
    // Widths are cut off at 16000 points, just below the largest dimension TeX can hold.
    EXPECT_EQ(columnSizes({{}}, true, 0, {{1e9, 1e9}}), "\\hlxcolumn{1}{16000}{16000}{}\n\\hlxlayoutcolumns{0}\n\\hlxfitcolumns\n");
}

TEST(TableLayoutTest, SpanningCellsWidenTheColumnsTheySpan) {
    std::vector<SizeRequest> wlist(3);
    // An empty column takes no share of a spanning cell and adds no frame.
    wlist[2].empty = true;
    // One entry fewer than there are columns; the list is filled up to three while the spans are
    // settled.
    std::vector<ContentWidth> content = {{10, 20}, {30, 40}};
    // Over columns 0 and 1 (column 2 is empty): 8 points of frame between
    // them; the rest beyond what they hold is shared evenly. The narrower
    // span asks for no more than the columns hold.
    settleSpans(content, {{0, 3, {68, 60}}, {0, 2, {40, 40}}}, wlist, 8);
    // The wide span needs 68, less 8 for the frame leaves 60. The columns hold 10 and 30, so the
    // missing 20 is split into 10 each. For the largest widths 60 less 8 is 52, below the 60 they
    // already hold, so nothing changes.
    EXPECT_DOUBLE_EQ(content[0].min, 20);
    EXPECT_DOUBLE_EQ(content[1].min, 40);
    EXPECT_DOUBLE_EQ(content[0].max, 20);
    EXPECT_DOUBLE_EQ(content[1].max, 40);
    EXPECT_EQ(content.size(), 3u);
}

// The second column asks for 50 pixels, which replaces both its content widths of 20 and 30. The
// empty third column adds neither width nor frame, so two frames of 6 make the 12. A table without
// columns still comes to the 300 given as the last argument.
TEST(TableLayoutTest, TableContentWidthCountsFramesAndPixelWidths) {
    std::vector<SizeRequest> wlist = {{}, {2, 50}, {0, 0, true}};
    const ContentWidth width = tableContentWidth({{10, 100}, {20, 30}, {}}, wlist, 6, 0);
    EXPECT_DOUBLE_EQ(width.min, 10 + 50 + 12);
    EXPECT_DOUBLE_EQ(width.max, 100 + 50 + 12);
    EXPECT_DOUBLE_EQ(tableContentWidth({}, {}, 6, 300).min, 300);
}

// ***  Content widths  ***

TEST(TableLayoutTest, TextWidthsFollowTheFonts) {
    // The first two fonts leave the size at its default. In the typewriter font all letters are
    // equally wide, 0.6 of the size, so each takes 7.2 at size 12.
    const TextFont roman{.family = "ptm"}, bold{.family = "ptm", .bold = true}, typewriter{.family = "pcr", .size = 12};
    EXPECT_DOUBLE_EQ(textWidth("Name", roman), 23.88);
    EXPECT_DOUBLE_EQ(textWidth("Name", bold), 24.99);
    EXPECT_DOUBLE_EQ(textWidth("abc", typewriter), 3 * 7.2);
}

// The smallest width is that of the widest piece that cannot be broken, the largest that of the
// longest line if nothing is broken. For "a bb" that is bb alone and the whole text.
TEST(TableLayoutTest, CellContentWidths) {
    const TextFont roman{.family = "ptm"};
    // The expected values are built from these widths, so the cases depend on how pieces are put
    // together and not on the numbers of the font.
    const double a = textWidth("a", roman), bb = textWidth("bb", roman), space = textWidth(" ", roman);
    struct Case {
        const char* name;
        std::function<void(CellMeasure&)> content;
        double min, max;
    };
    // Each case feeds a measure the way a cell's content arrives, piece by piece. Two texts
    // without a blank between them form one word, while each ideograph can be broken off from what
    // stands before it. A nested list adds 25 to both widths. The block of 30 and 90 stands apart
    // from the text around it, so its widths are compared with those of the text and not added.
    const Case cases[] = {
        {"words", [&](CellMeasure& m) { m.text("a bb", roman, false); }, bb, a + space + bb},
        {"runs of blanks are one space, none at the ends",
         [&](CellMeasure& m) { m.text("  a \n   bb  ", roman, false); }, bb, a + space + bb},
        {"a word across two texts", [&](CellMeasure& m) { m.text("a", roman, false); m.text("bb", roman, false); },
         a + bb, a + bb},
        {"a line break", [&](CellMeasure& m) { m.text("a bb", roman, false); m.tag(kStartsLine, false); m.text("a", roman, false); },
         bb, a + space + bb},
        {"preformatted lines break only at line feeds",
         [&](CellMeasure& m) { m.text("a bb\na", roman, true); }, a + space + bb, a + space + bb},
        {"a list indents", [&](CellMeasure& m) { m.tag(kNests, false); m.text("bb", roman, false); m.tag(kNests, true); },
         25 + bb, 25 + bb},
        {"a picture cannot break", [&](CellMeasure& m) { m.text("a", roman, false); m.text(" ", roman, false); m.box(40); },
         40, a + space + 40},
        {"letters beyond Latin join the word they stand in",
         [&](CellMeasure& m) { m.text("a ", roman, false); m.glyphs("\u0416\u0436", roman); m.text("a", roman, false); },
         12 + a, a + space + 12 + a},
        {"an ideograph is a piece of its own, an em wide",
         [&](CellMeasure& m) { m.text("a", roman, false); m.glyphs("\u4e2d\u4e2d", roman); }, 10, a + 20},
        {"a table stands on lines of its own",
         [&](CellMeasure& m) { m.text("a", roman, false); m.block({30, 90}); m.text("bb", roman, false); }, 30, 90},
    };
    for (const Case& c : cases) {
        // A new measure for each case, since it collects all it is given.
        CellMeasure measure;
        c.content(measure);
        const ContentWidth width = measure.result();
        EXPECT_DOUBLE_EQ(width.min, c.min) << c.name;
        EXPECT_DOUBLE_EQ(width.max, c.max) << c.name;
    }
    // A header cell is measured in bold even though the font passed is not: 24.99 is the bold
    // width of "Name" found above.
    CellMeasure header(true);
    header.text("Name", roman, false);
    EXPECT_DOUBLE_EQ(header.result().max, 24.99);
}

// ***  The dimension file  ***

struct DimensionFileTest : ::testing::Test {
    // Ends in a slash, because file names are appended to it directly.
    std::string dir;
    void SetUp() override {
        char pattern[] = "/tmp/hlxdimXXXXXX";
        // Replaces the X characters with a name not yet in use and creates the directory. The
        // assertion stops the test before an unusable name is stored.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
    }
    void TearDown() override {
        // Removes the directory with all that a test left in it, including the reserved name
        // without an ending.
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
};

TEST_F(DimensionFileTest, CreatedForItsOwnerOnlyAndWrittenThroughItsDescriptor) {
    std::ostringstream document;
    RunSettings settings;
    settings.tempDir = dir;
    Converter converter(document, settings);
    ASSERT_TRUE(converter.openTableDimFile());
    const std::string& name = converter.tables().dimensionFileName();
    // The 15 characters are "tab", eight that vary and ".tex".
    ASSERT_EQ(name.size(), dir.size() + 15);
    EXPECT_EQ(name.substr(dir.size(), 3), "tab");
    EXPECT_EQ(name.substr(name.size() - 4), ".tex");
    struct stat info {};
    // lstat does not follow a link, so a link in place of the file would fail the check for a
    // regular file.
    ASSERT_EQ(lstat(name.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // Read and write for the owner, nothing for the group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(access(name.substr(0, name.size() - 4).c_str(), F_OK), 0);  // the reserved name stays
    writeColumnSizes(converter.tables().dimensionFile(), 0, {{}, {}}, false);
    // Closing comes before reading, so that everything written has reached the file.
    converter.closeTableDimFile();
    std::ifstream file(name);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "\\newcommand{\\hlxtblsza}{}\n");
}

// Creating must fail on any name already taken. That covers a link as well, even though its target
// is an ordinary file that could be opened.
TEST_F(DimensionFileTest, NeverOpensAnExistingFileOrALink) {
    std::string target = dir + "target", link = dir + "link.tex", fresh = dir + "fresh.tex";
    std::ofstream(target) << "keep";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_LT(createExclusive(link), 0);
    EXPECT_LT(createExclusive(target), 0);
    // On success the caller owns the descriptor and has to close it.
    int fd = createExclusive(fresh);
    ASSERT_GE(fd, 0);
    close(fd);
    // The refused attempts must not have emptied the file either.
    std::ifstream kept(target);
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "keep");
}

// The same missing directory is used twice. It makes opening fail at first, but with inline tables
// the column sizes go into the document, so no file is needed and the call succeeds.
TEST_F(DimensionFileTest, MissingDirectoryFailsAndInlineTablesNeedNone) {
    std::ostringstream document;
    RunSettings settings;
    settings.tempDir = dir + "missing/";
    EXPECT_FALSE(Converter(document, settings).openTableDimFile());
    settings.inlineTables = true;
    EXPECT_TRUE(Converter(document, settings).openTableDimFile());
}
