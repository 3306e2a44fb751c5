// Table rows ("tr", "/tr") and bands. Every row has a height, the length
// "\rowheight" plus letters, that grows to the tallest cell measured in it.
// When the rows read so far form a closed band (no cell reaches below the
// current row), the band is written: its row heights are settled, and the
// grid frames the cell boxes at those heights and gathers them into one box
// placed on the page.

#include "tables/TableFamily.h"
#include "model/CConv.h"
#include "model/TagFrame.h"
#include "tables/layout.h"
#include "latex/letter_code.h"
#include "tables/translation.h"

#include <algorithm>

namespace tables {

void appendRaise(TexBuilder& out, const ShortText& row) {
    out << "\t\\ifthenelse{\\tmplen > \\rowheight" << row << "}{\\setlength{\\rowheight" << row << "}{\\tmplen}}{}\n";
}

namespace {

// The part of a spanning cell's height that its fixed-height rows do not
// absorb is spread evenly over its other rows.
void settleSpanHeight(TexBuilder& out, const TableState& t, const SpanHeight& span) {
    const ShortText x = letterCodeText(static_cast<uint64_t>(span.cell));
    out << "\t\\settoheight{\\tmplen}{\\usebox\\box" << x << "}\n"
        << "\t\\settodepth{\\tmplend}{\\usebox\\box" << x << "}\n"
        << "\t\\addtolength{\\tmplen}{\\tmplend}\n"
        << "\t\\setlength{\\tmplend}{" << texRealText(span.min_height) << "bp}\n"
        << "\t\\ifthenelse{\\tmplen < \\tmplend}{\\setlength{\\tmplen}{\\tmplend}}{}\n";
    std::vector<int> spread;
    for (int i = span.first_row; i <= span.last_row; ++i) {
        if (t.hlist[static_cast<size_t>(i)].kind == 1)
            out << "\\setlength{\\tmplen}{\\tmplen - \\rowheight" << letterCodeText(static_cast<uint64_t>(i)) << "}\n";
        else
            spread.push_back(i);
    }
    if (spread.empty()) return;
    out << "\\setlength{\\tmplen}{\\tmplen / " << spread.size() << "}\n";
    for (int i : spread) appendRaise(out, letterCodeText(static_cast<uint64_t>(i)));
}

void settleRowHeights(TexBuilder& out, TableState& t) {
    const int rows = static_cast<int>(t.hlist.size());
    for (SpanHeight span : t.span_heights) {
        span.last_row = std::min(span.last_row, t.row_ctr - 1);
        if (span.first_row >= 0 && span.first_row <= span.last_row && span.last_row < rows)
            settleSpanHeight(out, t, span);
    }
    for (int i = 0; i < rows; ++i) {
        const SizeRequest& fixed = t.hlist[static_cast<size_t>(i)];
        if (fixed.kind != 1) continue;
        out << "\\setlength{\\tmplen}{" << texRealText(fixed.value) << "bp}\n";
        appendRaise(out, letterCodeText(static_cast<uint64_t>(i)));
    }
}

// Whether the band heads the table: it comes before any other, and its
// cells are header cells or its rows stand in the table's head. (One band
// heads a table at most.)
bool headsTable(const TableState& t) {
    return !t.bandPlaced && !t.grid.empty() && (t.headerCellsOnly || t.rowsInHead);
}

// Writes the band and starts a new one; the names of its lengths and boxes
// are used again by the next band. A band without cells places nothing.
// The band that heads a table is kept, to be placed again at the top of
// each page the table goes on to.
void flushBand(CConv& conv, TableState& t) {
    TexBuilder out;
    out << "%\n%reduce and spew\n%\n";
    settleRowHeights(out, t);
    const bool header = headsTable(t);
    if (!t.grid.empty()) t.grid.emitBand(out);
    if (header) out << "\\hlxkeepheader\n";
    if (!t.grid.empty()) t.bandPlaced = true;
    t.headerCellsOnly = t.rowsInHead = true;
    conv.write(out.view());
    t.cell_ctr = t.row_ctr = t.rowheight_ctr = 0;
    t.column_rows.clear();
    t.mCellRowspans.clear();
    t.hlist.clear();
    t.span_heights.clear();
}

// Closes the cell and row still open before a new row, with the new row's
// frame taken off meanwhile, so that the closes find their own frames on top.
void closeRowBefore(CConv& conv, TableFamily& family) {
    const TableStateStack& tables = family.states();
    const bool open = tables.topTagIs(TableTag::Row) || tables.topTagIs(TableTag::DataCell) ||
                      tables.topTagIs(TableTag::HeaderCell);
    if (!open && conv.frames().back().tag == "tr") return;
    TagFrame frame = conv.elementStack().takeTop();
    closeCellAndRow(conv, family);
    frame.tag = "tr";
    conv.elementStack().push(std::move(frame));
}

}  // namespace

void allocateRows(CConv& conv, int first, int end) {
    TexBuilder out;
    for (int x = first; x < end; ++x) {
        const ShortText row = letterCodeText(static_cast<uint64_t>(x));
        out << "\\alloclen{rowheight" << row << "}\n\\setlength{\\rowheight" << row << "}{0pt}\n";
    }
    conv.write(out.view());
}

void openRow(CConv& conv, TableFamily& family) {
    if (conv.frames().empty()) return;
    if (!conv.settings().tables) {
        conv.elementStack().pop();
        conv.write("\\par\n");
        return;
    }
    closeRowBefore(conv, family);
    TableStateStack& tables = family.states();
    if (tables.empty()) return;
    tables.tags.push_back(TableTag::Row);
    TableState& t = tables.top();
    if (!t.inHead) t.rowsInHead = false;
    t.cur_column = 0;
    const int previous = t.row_ctr++;
    if (t.rowheight_ctr <= previous) {
        t.hlist.resize(static_cast<size_t>(t.row_ctr));
        allocateRows(conv, t.rowheight_ctr, t.row_ctr);
        t.rowheight_ctr = t.row_ctr;
    }
}

void endRow(CConv& conv, TableFamily& family) {
    if (!conv.settings().tables) conv.flushText();
    conv.elementStack().pop();
    if (!conv.settings().tables) {
        conv.write("\\par\n");
        return;
    }
    closeCellAndRow(conv, family);
}

void closeRow(CConv& conv, TableFamily& family, Closing closing) {
    conv.flushText();
    TableStateStack& tables = family.states();
    if (tables.empty() || !tables.topTagIs(TableTag::Row)) return;
    if (closing == Closing::ByMarkup) closeElementsAbove(conv, "tr");
    TableState& t = tables.top();
    if (static_cast<int>(t.column_rows.size()) < t.column_ctr) t.column_rows.resize(static_cast<size_t>(t.column_ctr), 1);
    t.cur_column = 0;
    if (bandClosed(t.column_rows, t.column_ctr, t.row_ctr)) flushBand(conv, t);
    tables.tags.pop_back();
    if (closing == Closing::ByMarkup) conv.removeFrame("tr", "");
}

void closeCellAndRow(CConv& conv, TableFamily& family, Closing closing) {
    closeCell(conv, family, TableTag::DataCell, closing);
    closeCell(conv, family, TableTag::HeaderCell, closing);
    closeRow(conv, family, closing);
}

// Cells whose row spans reach past the table's last row end with it.
void flushHeldBand(CConv& conv, TableFamily& family) {
    TableState& t = family.states().top();
    if (t.row_ctr == 0) return;
    t.grid.clipToRows(static_cast<uint64_t>(t.row_ctr));
    flushBand(conv, t);
}

}  // namespace tables
