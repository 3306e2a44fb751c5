// Table cells ("td", "th"): every cell is typeset into a box of its own, a
// minipage as wide as the columns it spans. The cell open records the cell's
// place and spans, defines its background colour and vertical alignment as
// commands named after it and opens the minipage; the cell close ends it,
// measures the box and raises the height of the cell's row to fit.

#include "model/CConv.h"
#include "support/diagnostics.h"
#include "tables/TableFamily.h"
#include "support/check.h"
#include "support/strings.h"
#include "tables/layout.h"
#include "latex/letter_code.h"
#include "tables/translation.h"

#include <algorithm>

namespace tables {
namespace {

const std::string& tagName(TableTag tag) {
    static const std::string kHeader = "th", kData = "td";
    return tag == TableTag::HeaderCell ? kHeader : kData;
}

// The entry of the index, the list grown to hold it; mostly the list grows
// by one.
template <typename T>
T& at(std::vector<T>& list, int index) {
    while (static_cast<int>(list.size()) <= index) list.emplace_back();
    return list[static_cast<size_t>(index)];
}

// The number of columns a table may have: at most kMaxColumns, and so few
// that their frames (minwidth each) add up to a width TeX can hold.
int maxColumns(int minwidth) {
    return std::clamp(8000 / std::max(minwidth, 1), 1, kMaxColumns);
}

// The height and depth of the cell's box, added, into \tmplen.
void appendMeasure(TexBuilder& out, const ShortText& x) {
    out << "\t\\settoheight{\\tmplen}{\\usebox\\box" << x << "}\n\t\\settodepth{\\tmplend}{\\usebox\\box" << x
        << "}\n\t\\addtolength{\\tmplen}{\\tmplend}\n";
}

// The attributes a cell reads from its own frame.
struct CellAttributes {
    const Attribute* rowspan = nullptr;
    const Attribute* colspan = nullptr;
    const Attribute* height = nullptr;
    const Attribute* width = nullptr;
    const Attribute* valign = nullptr;
    bool nowrap = false;
};

// A frame holds few attributes: one pass over them finds all.
CellAttributes cellAttributes(const TagFrame& frame) {
    CellAttributes own;
    for (const auto& [key, value] : frame.attributes) {
        if (key == "rowspan") own.rowspan = &value;
        else if (key == "colspan") own.colspan = &value;
        else if (key == "height") own.height = &value;
        else if (key == "width") own.width = &value;
        else if (key == "valign") own.valign = &value;
        else if (key == "nowrap") own.nowrap = true;
    }
    return own;
}

// The first column from cur_column on that no cell above still covers, and
// the span that fits there without reaching into a covered column.
int placeCell(TableState& t, int& colspan, int columns) {
    int c = t.cur_column;
    while (at(t.column_rows, c) >= t.row_ctr) ++c;
    c = std::min(c, columns - 1);
    colspan = std::min(colspan, columns - c);
    for (int i = 1; i < colspan; ++i) {
        if (at(t.column_rows, c + i) >= t.row_ctr) {
            colspan = i;
            break;
        }
    }
    return c;
}

void occupyColumns(TableState& t, int c, int colspan, int rowspan) {
    for (int i = 0; i < colspan; ++i) {
        int& last = at(t.column_rows, c + i);
        last = std::max(last, t.row_ctr - 1 + rowspan);
    }
    t.cur_column = c + colspan;
    t.column_ctr = std::max(t.column_ctr, t.cur_column);
    if (static_cast<int>(t.wlist.size()) < t.column_ctr) t.wlist.resize(static_cast<size_t>(t.column_ctr), {.empty = true});
    t.wlist[static_cast<size_t>(c)].empty = false;
}

// The cell's content is measured from now on, until it closes.
void startMeasuring(TableState& t, int c, int colspan, bool header, bool noWrap) {
    t.cellColumn = c;
    t.cellColspan = colspan;
    t.cellNoWrap = noWrap;
    t.cell = CellMeasure(header);
    t.measuring = true;
}

// The open cell's content widths count towards its column, or, for a cell
// spanning columns, towards those at the table's end.
void noteContentWidth(TableState& t) {
    ContentWidth width = t.cell.result();
    t.measuring = false;
    if (t.cellNoWrap) width.min = std::max(width.min, width.max);
    if (t.cellColspan > 1) {
        t.spans.push_back({t.cellColumn, t.cellColspan, width});
        return;
    }
    ContentWidth& column = at(t.content, t.cellColumn);
    column.min = std::max(column.min, width.min);
    column.max = std::max(column.max, width.max);
}

// The cell's colour: the nearest "bgcolor", so that a row's or a table's
// colour applies to its cells. White counts only with white colour tables.
// "[rgb]{r,g,b}", "{name}" or empty.
const std::string& backgroundColor(CConv& conv, TableFamily& family) {
    static const std::string kNone;
    const Attribute* color = conv.nearestProperty(Property::BgColor);
    if (!color) return kNone;
    // The cells of a table mostly share their colours: the last one is kept.
    BackgroundCache& last = family.states().lastBackground;
    if (color->text() != last.color || conv.settings().whiteColorTables != last.whiteTables || last.latexColor.empty()) {
        std::string word = lowerCase(trimBlanks(color->text()));
        bool white = word == "ffffff" || word == "white" || word == "#ffffff";
        last.color = color->text();
        last.whiteTables = conv.settings().whiteColorTables;
        last.latexColor = !white || conv.settings().whiteColorTables ? conv.colors().latexColor(color->text()) : "";
    }
    return last.latexColor;
}

void appendBackground(TexBuilder& out, const std::string& color, const ShortText& x) {
    if (color.rfind("[rgb]{", 0) == 0) {
        out << "\\definecolor{cbox" << x << "}{rgb}" << std::string_view(color).substr(5) << '\n'
            << "\\alloccom{ccbox" << x << "}{cbox" << x << "}\n";
    } else {
        out << "\\alloccom{ccbox" << x << '}' << (color.empty() ? std::string_view("{0}") : color) << '\n';
    }
}

// The argument and the line's end: "}{t}\n", "}{b}\n" or "}{c}\n".
std::string_view verticalAlignmentEnd(const Attribute* valign) {
    if (!valign) return "}{c}\n";
    std::string word = lowerCase(trimBlanks(valign->text()));
    return word == "top" ? "}{t}\n" : word == "bottom" ? "}{b}\n" : "}{c}\n";
}

void appendVerticalAlignment(TexBuilder& out, const Attribute* valign, const ShortText& x) {
    out << "\\alloccom{calign" << x << verticalAlignmentEnd(valign);
}

// A cell's fixed height and its rows below: allocated ahead, and requested
// of its row or, for a cell spanning rows, of the band flush. A data cell
// spanning rows without a height asks for its own height there.
void noteRows(CConv& conv, TableState& t, TableTag tag, int rowspan, int height) {
    int below = std::min(t.row_ctr + rowspan - 1, t.row_ctr + kRowsAhead);
    if (t.rowheight_ctr < below) {
        t.hlist.resize(static_cast<size_t>(below));
        allocateRows(conv, t.rowheight_ctr, below);
        t.rowheight_ctr = below;
    }
    if (height > 0 && rowspan == 1)
        at(t.hlist, t.row_ctr - 1) = {1, static_cast<double>(height)};
    else if (rowspan > 1 && (height > 0 || tag == TableTag::DataCell))
        t.span_heights.push_back({t.row_ctr - 1, t.row_ctr + rowspan - 2, t.cell_ctr, static_cast<double>(height)});
}

void beginCellBox(CConv& conv, TableFamily& family, TableState& t, TableTag tag) {
    const CellAttributes own = cellAttributes(conv.frames().back());
    int rowspan = rowspanValue(own.rowspan);
    int colspan = colspanValue(own.colspan);
    int height = heightValue(own.height);
    at(t.mCellRowspans, t.cell_ctr) = rowspan;
    noteRows(conv, t, tag, rowspan, height);
    const int minimum = t.minwidth;
    int c = placeCell(t, colspan, maxColumns(minimum));
    occupyColumns(t, c, colspan, rowspan);
    startMeasuring(t, c, colspan, tag == TableTag::HeaderCell, own.nowrap);
    if (tag == TableTag::DataCell) t.headerCellsOnly = false;
    requestCellWidth(t.wlist, c, colspan, own.width, minimum);
    t.grid.add(static_cast<uint64_t>(t.row_ctr - 1), static_cast<uint64_t>(c), static_cast<uint64_t>(rowspan),
               static_cast<uint64_t>(colspan), t.cell_ctr);

    const ShortText x = letterCodeText(static_cast<uint64_t>(t.cell_ctr));
    TexBuilder out;
    appendBackground(out, backgroundColor(conv, family), x);
    appendVerticalAlignment(out, own.valign, x);
    if (rowspan == 1 && height > 0) {
        out << "\t\\setlength{\\tmplen}{" << height << "bp}\n\t\\setlength{\\tmplen}{\\tmplen / 1}\n";
        appendRaise(out, letterCodeText(static_cast<uint64_t>(t.row_ctr - 1)));
    }
    out << "\\allocbox{box" << x << "}\\sbox{\\box" << x << "}{\\begin{minipage}[c]{";
    const size_t width = out.size();
    appendSpanWidth(out, static_cast<uint64_t>(c), static_cast<uint64_t>(colspan));
    const size_t widthEnd = out.size();
    out << "}\\setlength{\\hlxcolwidth}{";
    out.appendAgain(width, widthEnd);
    out << '}';
    conv.write(out.view());
    conv.emitAlignDefault("justify", true);
}

// Closes the cell still open before a new one, and opens the row a cell
// right after the table tag needs, with the new cell's frame taken off
// meanwhile, so that the closes find their own frames on top.
void closeBeforeCell(CConv& conv, TableFamily& family) {
    TableStateStack& tables = family.states();
    if (tables.topTagIs(TableTag::Row)) return;
    TagFrame frame = conv.elementStack().takeTop();
    if (tables.topTagIs(TableTag::Table)) {
        diagnostics::columnAfterTableTag();
        conv.pushFrame("tr");
        openRow(conv, family);
    }
    closeCell(conv, family, TableTag::DataCell);
    closeCell(conv, family, TableTag::HeaderCell);
    conv.elementStack().push(std::move(frame));
}

}  // namespace

void openCell(CConv& conv, TableFamily& family, TableTag tag) {
    TableStateStack& tables = family.states();
    const bool header = tag == TableTag::HeaderCell;
    if (!conv.settings().tables || tables.tags.empty()) {
        conv.elementStack().pop();
        if (!conv.settings().tables) conv.write("\\par\n");
        if (header) {
            closeGroupsAbove(conv, "");
            conv.startItemForStrayContent();
            conv.write("\\bfseries \\center ");
        }
        return;
    }
    closeBeforeCell(conv, family);
    tables.tags.push_back(tag);
    // A cell's own alignment, or left, is the alignment of its paragraphs.
    static const std::string kAlign = "align";
    static const Attribute kLeft(kAlign, STRING_TYPE, "left");
    // A header cell is centred unless it says otherwise.
    const bool ownAlign = conv.frames().back().attributes.count(kAlign) != 0;
    if (ownAlign) conv.renameAttribute(kAlign, Property::ParAlign);
    else conv.elementStack().set(propertyKey(Property::ParAlign), kLeft);
    tables.top().beforeCell = conv.format().written();
    beginCellBox(conv, family, tables.top(), tag);
    if (header) conv.write(ownAlign ? "\\bfseries " : "\\bfseries \\center ");
}

void closeCell(CConv& conv, TableFamily& family, TableTag tag, Closing closing) {
    conv.flushText();
    TableStateStack& tables = family.states();
    if (tables.empty() || !tables.topTagIs(tag)) return;
    const std::string& name = tagName(tag);
    if (closing == Closing::ByMarkup) {
        conv.close_links(name, 1000);
        closeElementsAbove(conv, name);
    }
    TableState& t = tables.top();
    noteContentWidth(t);
    HLX_CHECK(((int)t.mCellRowspans.size()) > t.cell_ctr, "closeCell");
    const int span = t.mCellRowspans[static_cast<size_t>(t.cell_ctr)];
    TexBuilder out;
    // The space before the end: a cell whose last line is an alignment
    // declaration cannot end without it.
    out << "\\ \\end{minipage}}\n";
    appendMeasure(out, letterCodeText(static_cast<uint64_t>(t.cell_ctr)));
    out << "\t\\setlength{\\tmplen}{\\tmplen / " << span << "}\n";
    if (tag == TableTag::DataCell) {
        if (span == 1) appendRaise(out, letterCodeText(static_cast<uint64_t>(t.row_ctr - 1)));
    } else {
        int last = std::min(t.row_ctr + span - 2, t.rowheight_ctr - 1);
        for (int i = t.row_ctr - 1; i <= last; ++i) appendRaise(out, letterCodeText(static_cast<uint64_t>(i)));
    }
    conv.write(out.view());
    conv.format().restore(t.beforeCell);
    ++t.cell_ctr;
    tables.tags.pop_back();
    if (closing == Closing::ByMarkup) {
        conv.removeFrame(name, "");
        conv.noteAlignment();
    }
}

}  // namespace tables
