// The table grid: letter codes, the text builder, lookups, merges and the
// emission of a band.

#include "tables/abstractTable.h"
#include "latex/letter_code.h"
#include "latex/safe_ostrstream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Cells are added in the order given, which decides which of two overlapping cells is found first.
// Emitting must leave the grid empty, ready for the next band. The text is copied out before the
// builder that holds it is destroyed.
std::string emit(const std::vector<GridCell>& cells) {
    abstractTable grid;
    for (const GridCell& g : cells) grid.add(g.row, g.col, g.rowspan, g.colspan, g.cell);
    TexBuilder out;
    grid.emitBand(out);
    EXPECT_TRUE(grid.empty());
    return std::string(out.view());
}

}  // namespace

// The letters are digits from a for 0 to z for 25, without leading zeros. 26 is 1 times 26 plus 0,
// hence "ba"; 675 is 25 times 26 plus 25, hence "zz"; and 676 needs a third digit. "aa" is not a
// code, because a is the zero.
TEST(LetterCodeTest, BaseTwentySixWithLetters) {
    const std::pair<uint64_t, const char*> cases[] = {{0, "a"},   {25, "z"},  {26, "ba"},  {27, "bb"},
                                                      {51, "bz"}, {52, "ca"}, {675, "zz"}, {676, "baa"}};
    for (const auto& [n, code] : cases) EXPECT_EQ(letter_code(n), code) << n;
}

// Six significant digits and no trailing zeros, as a stream prints by default: 300 divided by 72
// is cut to 4.16667.
TEST(SafeOstrstreamTest, DefaultStreamFormatting) {
    safe_ostrstream a, b, c;
    a << 66.0 / 100;
    b << 300.0 / 72;
    c << 2 * 3 - 2;
    EXPECT_STREQ(a.str(), "0.66");
    EXPECT_STREQ(b.str(), "4.16667");
    EXPECT_STREQ(c.str(), "4");
}

// Two kinds of lookup. One finds the first cell in the sequence that reaches over a position, the
// other the cell that starts exactly there. At row 1, column 0 they differ: cell 0 spans down to
// it, while cell 2 begins there.
TEST(GridTest, LookupsFollowSequenceOrder) {
    abstractTable grid;
    grid.add(0, 0, 2, 1, 0);
    grid.add(0, 1, 1, 1, 1);
    grid.add(1, 0, 1, 2, 2);  // overlaps cell 0 at (1, 0)
    EXPECT_EQ(grid.covering(1, 0).cell, 0);
    EXPECT_EQ(grid.exact(1, 0).cell, 2);
    EXPECT_EQ(grid.rowCount(), 2u);
    EXPECT_EQ(grid.columnCount(), 2u);
    // Both lookups throw when nothing fits, so callers need not test the result for being empty.
    EXPECT_THROW(grid.covering(5, 5), std::runtime_error);
    EXPECT_THROW(grid.exact(0, 2), std::runtime_error);
    // Only the first covering cell is taken out, so the one it overlapped comes to light.
    grid.removeCovering(1, 0);
    EXPECT_EQ(grid.covering(1, 0).cell, 2);
    // Unlike the lookups, removing at a position without a cell does nothing, and the two cells
    // remain.
    grid.removeCovering(7, 7);
    EXPECT_EQ(grid.cells().size(), 2u);
}

// The boxes are joined under the name of the first one. Both old cells leave the grid, and the one
// put in their place spans the sum of their columns, 1 plus 2.
TEST(GridTest, RowRunMergeAppendsTheMergedCell) {
    abstractTable grid;
    grid.add(0, 0, 1, 1, 0);
    grid.add(0, 1, 1, 2, 1);
    TexBuilder out;
    grid.rowRunMerge(out, 0, 0, 2);
    EXPECT_EQ(out.view(), "\\sbox{\\boxa}{\\usebox\\boxa\\usebox\\boxb}\n");
    ASSERT_EQ(grid.cells().size(), 1u);
    EXPECT_EQ(grid.cells()[0].colspan, 3u);
}

// The lines that set a band of several rows whole: a band of several rows is
// written twice, row by row and whole, for TeX to choose by its height.
std::string wholeForm(const std::string& lines) {
    // A band of one row has no such wrapper and is returned as it is.
    if (lines.rfind("\\hlxtallband{", 0) != 0) return lines;
    // The command has three arguments: the row heights, the lines row by row and the lines for the
    // whole. The inner search finds the end of the first argument, the outer one the end of the
    // second, and 4 is the length of that separator. The 2 taken off at the end are the closing
    // brace and its line feed.
    const size_t whole = lines.find("}{%\n", lines.find("}{%\n") + 1) + 4;
    return lines.substr(whole, lines.size() - whole - 2);
}

// Bands as (cells in, lines out; for several rows, the lines of the band set whole).
struct BandCase {
    // Used as the test's name, so limited to letters, digits and underscores.
    const char* name;
    std::vector<GridCell> cells;
    const char* lines;
};

// Runs each case through a fresh grid, so no band can influence another.
class BandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandTest, Lines) {
    EXPECT_EQ(wholeForm(emit(GetParam().cells)), GetParam().lines);
}

// Checks both forms in full, wrapper included, where the cases below look only at the second. Row
// by row, each row is measured, its boxes are brought to the row's total height and then placed
// from left to right. In the whole form boxes b and c are stacked first and then joined to a,
// because only the stack is as tall as a.
TEST(GridTest, BandOfSeveralRowsIsAlsoWrittenRowByRow) {
    // A cell over two rows beside two cells: in the second row an empty
    // cell of its width stands in for it.
    EXPECT_EQ(emit({{0, 0, 2, 1, 0}, {0, 1, 1, 1, 1}, {1, 1, 1, 1, 2}}),
              "\\hlxtallband{\\rowheighta\\rowheightb}{%\n"
              "\\hlxrowheight{\\rowheighta}{\\boxa\\boxb}\n"
              "\\hlxrowrebox{\\boxa}{\\hlxrowtotal}{black}{\\ccboxa}{\\caligna}\n"
              "\\hlxrowrebox{\\boxb}{\\hlxrowtotal}{black}{\\ccboxb}{\\calignb}\n"
              "\\hlxplacerow{\\boxa\\boxb}\n"
              "\\hlxrowheight{\\rowheightb}{\\boxc}\n"
              "\\hlxstandin{a}{\\hlxctrtoken{tccol}{1}}\n"
              "\\hlxrowrebox{\\hlxstandina}{\\hlxrowtotal}{black}{\\ccboxa}{\\caligna}\n"
              "\\hlxrowrebox{\\boxc}{\\hlxrowtotal}{black}{\\ccboxc}{\\calignc}\n"
              "\\hlxplacerow{\\hlxstandina\\boxc}\n"
              "}{%\n"
              "\\hlxcolrebox{\\boxa}{\\rowheighta + \\rowheightb + 2\\fboxsep + 2\\fboxrule}{black}{\\ccboxa}{\\caligna}\n"
              "\\hlxcolrebox{\\boxb}{\\rowheighta}{black}{\\ccboxb}{\\calignb}\n"
              "\\hlxcolrebox{\\boxc}{\\rowheightb}{black}{\\ccboxc}{\\calignc}\n"
              "\\sbox{\\boxb}{\\vbox{\\hbox{\\usebox\\boxb}\\nointerlineskip\\hbox{\\usebox\\boxc}}}\n"
              "\\sbox{\\boxa}{\\usebox\\boxa\\usebox\\boxb}\n"
              "{\\usebox\\boxa}\\par\\nointerlineskip\n"
              "}\n");
}

// A cell over several rows also takes in the frames between them: two separations and two rules
// for each row after the first, so 2 of each over two rows and 4 over three. In row_spans each
// column is stacked before the columns are joined. The hole and the pinwheel cannot be cut into
// such stacks and runs, so their cells are placed by column and then row: box c of the pinwheel
// starts in row 1, column 0, and is written as {0}{1}.
INSTANTIATE_TEST_SUITE_P(
    Grid, BandTest,
    ::testing::Values(
        BandCase{"two_cells_side_by_side",
                 {{0, 0, 1, 1, 0}, {0, 1, 1, 1, 1}},
                 "\\hlxrowrebox{\\boxa}{\\rowheighta}{black}{\\ccboxa}{\\caligna}\n"
                 "\\hlxrowrebox{\\boxb}{\\rowheighta}{black}{\\ccboxb}{\\calignb}\n"
                 "\\hlxplacerow{\\boxa\\boxb}\n"},
        BandCase{"row_spans",
                 {{0, 0, 2, 1, 0}, {0, 1, 1, 1, 1}, {1, 1, 2, 1, 2}, {2, 0, 1, 1, 3}},
                 "\\hlxcolrebox{\\boxa}{\\rowheighta + \\rowheightb + 2\\fboxsep + 2\\fboxrule}{black}{\\ccboxa}{\\caligna}\n"
                 "\\hlxcolrebox{\\boxb}{\\rowheighta}{black}{\\ccboxb}{\\calignb}\n"
                 "\\hlxcolrebox{\\boxc}{\\rowheightb + \\rowheightc + 2\\fboxsep + 2\\fboxrule}{black}{\\ccboxc}{\\calignc}\n"
                 "\\hlxcolrebox{\\boxd}{\\rowheightc}{black}{\\ccboxd}{\\calignd}\n"
                 "\\sbox{\\boxb}{\\vbox{\\hbox{\\usebox\\boxb}\\nointerlineskip\\hbox{\\usebox\\boxc}}}\n"
                 "\\sbox{\\boxa}{\\vbox{\\hbox{\\usebox\\boxa}\\nointerlineskip\\hbox{\\usebox\\boxd}}}\n"
                 "\\sbox{\\boxa}{\\usebox\\boxa\\usebox\\boxb}\n"
                 "{\\usebox\\boxa}\\par\\nointerlineskip\n"},
        BandCase{"one_cell",
                 {{0, 0, 1, 1, 0}},
                 "\\hlxrowrebox{\\boxa}{\\rowheighta}{black}{\\ccboxa}{\\caligna}\n"
                 "\\hlxplacerow{\\boxa}\n"},
        BandCase{"three_rows_deep",
                 {{0, 0, 3, 1, 0}},
                 "\\hlxcolrebox{\\boxa}{\\rowheighta + \\rowheightb + \\rowheightc + 4\\fboxsep + 4\\fboxrule}"
                 "{black}{\\ccboxa}{\\caligna}\n"
                 "\\sbox{\\boxa}{\\usebox\\boxa}\n"
                 "{\\usebox\\boxa}\\par\\nointerlineskip\n"},
        BandCase{"empty", {}, "{\\usebox\\boxa}\\par\\nointerlineskip\n"},
        // A position no cell covers: the band is placed cell by cell.
        BandCase{"hole",
                 {{0, 0, 2, 1, 0}, {0, 1, 1, 1, 1}},
                 "\\hlxcolrebox{\\boxa}{\\rowheighta + \\rowheightb + 2\\fboxsep + 2\\fboxrule}{black}{\\ccboxa}{\\caligna}\n"
                 "\\hlxcolrebox{\\boxb}{\\rowheighta}{black}{\\ccboxb}{\\calignb}\n"
                 "\\hlxsetcolleft{1}{\\hlxctrtoken{tccol}{1}}\n"
                 "\\hlxplaceband{\\boxa}{\n"
                 "\\hlxplacecell{\\boxa}{0}{0}\n"
                 "\\hlxplacecell{\\boxb}{1}{0}\n"
                 "}\n"
                 "{\\usebox\\boxa}\\par\\nointerlineskip\n"},
        // Four spanning cells around a fifth: the merges would call each
        // other without end.
        BandCase{"pinwheel",
                 {{0, 0, 1, 2, 0}, {0, 2, 2, 1, 1}, {1, 0, 2, 1, 2}, {1, 1, 1, 1, 3}, {2, 1, 1, 2, 4}},
                 "\\hlxcolrebox{\\boxa}{\\rowheighta}{black}{\\ccboxa}{\\caligna}\n"
                 "\\hlxcolrebox{\\boxb}{\\rowheighta + \\rowheightb + 2\\fboxsep + 2\\fboxrule}{black}{\\ccboxb}{\\calignb}\n"
                 "\\hlxcolrebox{\\boxc}{\\rowheightb + \\rowheightc + 2\\fboxsep + 2\\fboxrule}{black}{\\ccboxc}{\\calignc}\n"
                 "\\hlxcolrebox{\\boxd}{\\rowheightb}{black}{\\ccboxd}{\\calignd}\n"
                 "\\hlxcolrebox{\\boxe}{\\rowheightc}{black}{\\ccboxe}{\\caligne}\n"
                 "\\hlxsetcolleft{1}{\\hlxctrtoken{tccol}{1}}\n"
                 "\\hlxsetcolleft{2}{\\hlxctrtoken{tccol}{2}}\n"
                 "\\hlxsetrowtop{1}{\\rowheighta}\n"
                 "\\hlxsetrowtop{2}{\\rowheightb}\n"
                 "\\hlxplaceband{\\boxa}{\n"
                 "\\hlxplacecell{\\boxa}{0}{0}\n"
                 "\\hlxplacecell{\\boxb}{2}{0}\n"
                 "\\hlxplacecell{\\boxc}{0}{1}\n"
                 "\\hlxplacecell{\\boxd}{1}{1}\n"
                 "\\hlxplacecell{\\boxe}{1}{2}\n"
                 "}\n"
                 "{\\usebox\\boxa}\\par\\nointerlineskip\n"}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// A band of one row is gathered as the row run merge over its columns
// gathers it, whatever the spans of its cells.
TEST(GridTest, SingleRowBandsArePlacedByOneRowCommand) {
    // The counts go from a single cell to more than 26, where the box names grow to two letters.
    for (uint64_t cells : {1, 2, 3, 40, 120}) {
        abstractTable band;
        std::string boxes;
        uint64_t col = 0;
        for (uint64_t i = 0; i < cells; ++i) {
            // The spans run through 1, 2 and 3 in turn, and each cell starts where the one before
            // ends. The row therefore has no gaps.
            const uint64_t colspan = 1 + i % 3;
            band.add(0, col, 1, colspan, static_cast<int32_t>(i));
            // The box is named after the cell's number, not its column: the third cell is boxc
            // although it starts in column 3.
            boxes += "\\box" + letter_code(i);
            col += colspan;
        }
        TexBuilder lines;
        band.emitBand(lines);
        const std::string placement = "\\hlxplacerow{" + boxes + "}\n";
        // The lines that set the height of each box come first, so the placement has to be the end
        // of the text.
        EXPECT_TRUE(lines.view().ends_with(placement)) << cells;
        // Neither column boxes nor copies of boxes may appear, which shows that no pairwise
        // merging took place.
        EXPECT_EQ(lines.view().find("\\hlxcolrebox"), std::string_view::npos) << cells;
        EXPECT_EQ(lines.view().find("\\usebox"), std::string_view::npos) << cells;
        EXPECT_TRUE(band.empty());
    }
}

// Many cells in one band: placed without quadratic merging, in time.
TEST(GridTest, LargeBandIsPlacedDirectly) {
    // The last cells of the single row are numbers 19998 and 19999, whose letter codes are bdpe
    // and bdpf.
    std::vector<GridCell> cells;
    for (int32_t i = 0; i < 20000; ++i) cells.push_back({0, static_cast<uint64_t>(i), 1, 1, i});
    EXPECT_TRUE(emit(cells).ends_with("\\boxbdpe\\boxbdpf}\n"));
    // Adds a second row below the first, which is still in the list because emitting takes it by
    // constant reference.
    for (int32_t i = 0; i < 20000; ++i) cells.push_back({1, static_cast<uint64_t>(i), 1, 1, 20000 + i});
    // These two full rows could be merged like the small bands, but at 40000 cells each one is
    // placed by its position instead. The last is number 39999, code chel, in column 19999 of row
    // 1.
    EXPECT_NE(emit(cells).find("\\hlxplacecell{\\boxchel}{19999}{1}\n"), std::string::npos);
}
