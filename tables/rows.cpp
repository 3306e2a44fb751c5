// Table rows ("tr", "/tr") and bands. Every row has a height, the length
// "\rowheight" plus letters, that grows to the tallest cell measured in it.
// When the rows read so far form a closed band (no cell reaches below the
// current row), the band is written: its row heights are settled, and the
// grid frames the cell boxes at those heights and gathers them into one box
// placed on the page.

#include "converter/CConv.h"
#include "converter/TagFrame.h"
#include "tables/layout.h"
#include "tables/letter_code.h"
#include "tables/translation.h"

#include <algorithm>

namespace tables {

void writeRaise(CConv& conv, const std::string& row) {
    conv.write("\t\\ifthenelse{\\tmplen > \\rowheight");
    conv.write(row);
    conv.write("}{\\setlength{\\rowheight");
    conv.write(row);
    conv.write("}{\\tmplen}}{}\n");
}

namespace {

// The part of a spanning cell's height that its fixed-height rows do not
// absorb is spread evenly over its other rows.
void settleSpanHeight(CConv& conv, const TableState& t, const SpanHeight& span) {
    const std::string x = letter_code(static_cast<uint64_t>(span.cell));
    conv.write("\t\\settoheight{\\tmplen}{\\usebox\\box" + x + "}\n");
    conv.write("\t\\settodepth{\\tmplend}{\\usebox\\box" + x + "}\n");
    conv.write("\t\\addtolength{\\tmplen}{\\tmplend}\n");
    conv.write("\t\\setlength{\\tmplend}{" + texReal(span.min_height) + "bp}\n");
    conv.write("\t\\ifthenelse{\\tmplen < \\tmplend}{\\setlength{\\tmplen}{\\tmplend}}{}\n");
    std::vector<int> spread;
    for (int i = span.first_row; i <= span.last_row; ++i) {
        if (t.hlist[static_cast<size_t>(i)].kind == 1)
            conv.write("\\setlength{\\tmplen}{\\tmplen - \\rowheight" + letter_code(static_cast<uint64_t>(i)) + "}\n");
        else
            spread.push_back(i);
    }
    if (spread.empty()) return;
    conv.write("\\setlength{\\tmplen}{\\tmplen / " + std::to_string(spread.size()) + "}\n");
    for (int i : spread) writeRaise(conv, letter_code(static_cast<uint64_t>(i)));
}

void settleRowHeights(CConv& conv, TableState& t) {
    const int rows = static_cast<int>(t.hlist.size());
    for (SpanHeight span : t.span_heights) {
        span.last_row = std::min(span.last_row, t.row_ctr - 1);
        if (span.first_row >= 0 && span.first_row <= span.last_row && span.last_row < rows)
            settleSpanHeight(conv, t, span);
    }
    for (int i = 0; i < rows; ++i) {
        const SizeSpec& fixed = t.hlist[static_cast<size_t>(i)];
        if (fixed.kind != 1) continue;
        conv.write("\\setlength{\\tmplen}{" + texReal(fixed.value) + "bp}\n");
        writeRaise(conv, letter_code(static_cast<uint64_t>(i)));
    }
}

// Writes the band and starts a new one; the names of its lengths and boxes
// are used again by the next band. A band without cells places nothing.
void flushBand(CConv& conv, TableState& t) {
    conv.write("%\n%reduce and spew\n%\n");
    settleRowHeights(conv, t);
    if (!t.grid.empty()) t.grid.emitBand(conv.writer().stream());
    t.cell_ctr = t.row_ctr = t.rowheight_ctr = 0;
    t.column_rows.clear();
    t.mCellRowspans.clear();
    t.hlist.clear();
    t.span_heights.clear();
}

}  // namespace

void allocateRows(CConv& conv, int first, int end) {
    for (int x = first; x < end; ++x) {
        const std::string row = letter_code(static_cast<uint64_t>(x));
        conv.write("\\alloclen{rowheight" + row + "}\n\\setlength{\\rowheight" + row + "}{0pt}\n");
    }
}

void openRow(CConv& conv) {
    conv.flushText();
    if (conv.frames().empty()) return;
    if (!conv.settings().tables) {
        conv.elementStack().pop();
        conv.write("\\par\n");
        return;
    }
    TagFrame frame = conv.elementStack().takeTop();
    closeCellAndRow(conv);
    frame.tag = "tr";
    conv.elementStack().push(std::move(frame));
    TableStateStack& tables = conv.tableStates();
    if (tables.empty()) return;
    tables.tags.push_back(TableTag::Row);
    TableState& t = tables.top();
    t.cur_column = 0;
    const int previous = t.row_ctr++;
    if (t.rowheight_ctr <= previous) {
        t.hlist.resize(static_cast<size_t>(t.row_ctr));
        allocateRows(conv, t.rowheight_ctr, t.row_ctr);
        t.rowheight_ctr = t.row_ctr;
    }
}

void endRow(CConv& conv) {
    if (!conv.settings().tables) conv.flushText();
    conv.elementStack().pop();
    if (!conv.settings().tables) {
        conv.write("\\par\n");
        return;
    }
    closeCellAndRow(conv);
}

void closeRow(CConv& conv, Closing closing) {
    conv.flushText();
    TableStateStack& tables = conv.tableStates();
    if (tables.empty() || !tables.topTagIs(TableTag::Row)) return;
    if (closing == Closing::ByMarkup) closeElementsAbove(conv, "tr");
    TableState& t = tables.top();
    if (static_cast<int>(t.column_rows.size()) < t.column_ctr) t.column_rows.resize(static_cast<size_t>(t.column_ctr), 1);
    t.cur_column = 0;
    if (bandClosed(t.column_rows, t.column_ctr, t.row_ctr)) flushBand(conv, t);
    tables.tags.pop_back();
    if (closing == Closing::ByMarkup) conv.removeFrame("tr", "");
}

void closeCellAndRow(CConv& conv, Closing closing) {
    closeCell(conv, TableTag::DataCell, closing);
    closeCell(conv, TableTag::HeaderCell, closing);
    closeRow(conv, closing);
}

// Cells whose row spans reach past the table's last row end with it.
void flushHeldBand(CConv& conv) {
    TableState& t = conv.tableStates().top();
    if (t.row_ctr == 0) return;
    t.grid.clipToRows(static_cast<uint64_t>(t.row_ctr));
    flushBand(conv, t);
}

}  // namespace tables
