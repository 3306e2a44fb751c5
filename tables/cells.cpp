// Table cells ("td", "th"): every cell is typeset into a box of its own, a
// minipage as wide as the columns it spans. The cell open records the cell's
// place and spans, defines its background colour and vertical alignment as
// commands named after it and opens the minipage; the cell close ends it,
// measures the box and raises the height of the cell's row to fit.

#include "converter/CConv.h"
#include "converter/diagnostics.h"
#include "elements/families.h"
#include "converter/check.h"
#include "converter/strings.h"
#include "tables/layout.h"
#include "tables/letter_code.h"
#include "tables/translation.h"

#include <algorithm>
#include <iostream>

namespace tables {
namespace {

const char* tagName(TableTag tag) {
    return tag == TableTag::HeaderCell ? "th" : "td";
}

template <typename T>
T& at(std::vector<T>& list, int index) {
    if (static_cast<int>(list.size()) <= index) list.resize(static_cast<size_t>(index) + 1);
    return list[static_cast<size_t>(index)];
}

// The number of columns a table may have: at most kMaxColumns, and so few
// that their frames (minwidth each) add up to a width TeX can hold.
int maxColumns(int minwidth) {
    return std::clamp(8000 / std::max(minwidth, 1), 1, kMaxColumns);
}

// The height and depth of the cell's box, added, into \tmplen.
void writeMeasure(CConv& conv, const std::string& x) {
    conv.write("\t\\settoheight{\\tmplen}{\\usebox\\box");
    conv.write(x);
    conv.write("}\n\t\\settodepth{\\tmplend}{\\usebox\\box");
    conv.write(x);
    conv.write("}\n\t\\addtolength{\\tmplen}{\\tmplend}\n");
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
    if (static_cast<int>(t.wlist.size()) < t.column_ctr) t.wlist.resize(static_cast<size_t>(t.column_ctr));
}

// The cell's colour: the nearest "bgcolor", so that a row's or a table's
// colour applies to its cells. White counts only with white colour tables.
// "[rgb]{r,g,b}", "{name}" or empty.
const std::string& backgroundColor(CConv& conv) {
    static const std::string kNone;
    const Attribute* color = conv.nearestProperty(Property::BgColor);
    if (!color) return kNone;
    // The cells of a table mostly share their colours: the last one is kept.
    BackgroundCache& last = conv.tableStates().lastBackground;
    if (color->text() != last.color || conv.settings().whiteColorTables != last.whiteTables || last.latexColor.empty()) {
        std::string word = lowerCase(trimBlanks(color->text()));
        bool white = word == "ffffff" || word == "white" || word == "#ffffff";
        last.color = color->text();
        last.whiteTables = conv.settings().whiteColorTables;
        last.latexColor = !white || conv.settings().whiteColorTables ? conv.colors().latexColor(color->text()) : "";
    }
    return last.latexColor;
}

void writeBackground(CConv& conv, const std::string& x) {
    const std::string& color = backgroundColor(conv);
    const bool rgb = color.rfind("[rgb]{", 0) == 0;
    if (rgb) {
        conv.write("\\definecolor{cbox");
        conv.write(x);
        conv.write("}{rgb}");
        conv.write(std::string_view(color).substr(5));
        conv.write('\n');
    }
    conv.write("\\alloccom{ccbox");
    conv.write(x);
    if (rgb) {
        conv.write("}{cbox");
        conv.write(x);
        conv.write("}\n");
    } else {
        conv.write('}');
        conv.write(color.empty() ? "{0}" : std::string_view(color));
        conv.write('\n');
    }
}

void writeVerticalAlignment(CConv& conv, const std::string& x) {
    const Attribute* valign = ownAttribute(conv, "valign");
    std::string word = valign ? lowerCase(trimBlanks(valign->text())) : "";
    const char* letter = word == "top" ? "t" : word == "bottom" ? "b" : "c";
    conv.write("\\alloccom{calign");
    conv.write(x);
    conv.write("}{");
    conv.write(letter);
    conv.write("}\n");
}

// The width of the columns c + 1 to c + colspan, with the frame space of the
// boundaries between them.
void writeWidth(CConv& conv, int c, int colspan) {
    for (int k = c + 1; k <= c + colspan; ++k) {
        if (k > c + 1) conv.write(" + ");
        conv.write("\\hlxctrtoken{tccol}{");
        conv.write(std::to_string(k));
        conv.write('}');
    }
    if (colspan > 1) {
        std::string m = std::to_string(2 * colspan - 2);
        conv.write(" + " + m + "\\fboxsep + " + m + "\\fboxrule");
    }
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

void beginCellBox(CConv& conv, TableState& t, TableTag tag) {

    t.cell_noimage = true;
    int rowspan = rowspanValue(ownAttribute(conv, "rowspan"));
    int colspan = colspanValue(ownAttribute(conv, "colspan"));
    int height = heightValue(ownAttribute(conv, "height"));
    at(t.mCellRowspans, t.cell_ctr) = rowspan;
    noteRows(conv, t, tag, rowspan, height);
    const int minimum = t.minwidth;
    int c = placeCell(t, colspan, maxColumns(minimum));
    occupyColumns(t, c, colspan, rowspan);
    requestCellWidth(t.wlist, c, colspan, ownAttribute(conv, "width"), minimum);

    const std::string x = letter_code(static_cast<uint64_t>(t.cell_ctr));
    const std::string row = letter_code(static_cast<uint64_t>(t.row_ctr - 1));
    writeBackground(conv, x);
    writeVerticalAlignment(conv, x);
    if (rowspan == 1 && height > 0) {
        conv.write("\t\\setlength{\\tmplen}{" + std::to_string(height) + "bp}\n");
        conv.write("\t\\setlength{\\tmplen}{\\tmplen / 1}\n");
        writeRaise(conv, row);
    }
    t.grid.add(static_cast<uint64_t>(t.row_ctr - 1), static_cast<uint64_t>(c), static_cast<uint64_t>(rowspan),
               static_cast<uint64_t>(colspan), t.cell_ctr);
    conv.write("\\allocbox{box");
    conv.write(x);
    conv.write("}\\sbox{\\box");
    conv.write(x);
    conv.write("}{\\begin{minipage}[c]{");
    writeWidth(conv, c, colspan);
    conv.write("}\\setlength{\\hlxcolwidth}{");
    writeWidth(conv, c, colspan);
    conv.write('}');
    conv.emitAlignDefault("justify", true);
}

}  // namespace

void openCell(CConv& conv, TableTag tag) {
    conv.flushText();
    TableStateStack& tables = conv.tableStates();
    const bool header = tag == TableTag::HeaderCell;
    if (!conv.settings().tables || tables.tags.empty()) {
        conv.elementStack().pop();
        if (!conv.settings().tables) conv.write("\\par\n");
        if (header) {
            closeGroupsAbove(conv, "");
            conv.write("\\bfseries \\center ");
        }
        return;
    }
    TagFrame frame = conv.elementStack().takeTop();
    if (tables.topTagIs(TableTag::Table)) {
        diagnostics::columnAfterTableTag();
        conv.pushFrame("tr");
        openRow(conv);
    }
    closeCell(conv, TableTag::DataCell);
    closeCell(conv, TableTag::HeaderCell);
    conv.elementStack().push(std::move(frame));
    tables.tags.push_back(tag);
    // A cell's own alignment, or left, is the alignment of its paragraphs.
    static const std::string kAlign = "align";
    if (conv.frames().back().attributes.count(kAlign)) conv.renameAttribute(kAlign, propertyKey(Property::ParAlign));
    else conv.elementStack().set(propertyKey(Property::ParAlign), Attribute(kAlign, STRING_TYPE, "left"));
    beginCellBox(conv, tables.top(), tag);
    if (header) conv.write("\\bfseries \\center ");
}

void closeCell(CConv& conv, TableTag tag, Closing closing) {
    conv.flushText();
    TableStateStack& tables = conv.tableStates();
    if (tables.empty() || !tables.topTagIs(tag)) return;
    const std::string name = tagName(tag);
    if (closing == Closing::ByMarkup) {
        conv.close_links(name, 1000);
        closeElementsAbove(conv, name);
    }
    TableState& t = tables.top();
    conv.write(t.cell_noimage ? "\\ \\end{minipage}}\n" : "\\end{minipage}}\n");
    HLX_CHECK(((int)t.mCellRowspans.size()) > t.cell_ctr, "_implied_td_close");
    const int span = t.mCellRowspans[static_cast<size_t>(t.cell_ctr)];
    writeMeasure(conv, letter_code(static_cast<uint64_t>(t.cell_ctr)));
    conv.write("\t\\setlength{\\tmplen}{\\tmplen / ");
    conv.write(std::to_string(span));
    conv.write("}\n");
    if (tag == TableTag::DataCell) {
        if (span == 1) writeRaise(conv, letter_code(static_cast<uint64_t>(t.row_ctr - 1)));
    } else {
        int last = std::min(t.row_ctr + span - 2, t.rowheight_ctr - 1);
        for (int i = t.row_ctr - 1; i <= last; ++i) writeRaise(conv, letter_code(static_cast<uint64_t>(i)));
    }
    ++t.cell_ctr;
    tables.tags.pop_back();
    if (closing == Closing::ByMarkup) {
        conv.removeFrame(name, "");
        conv.noteAlignment();
    }
}

void _implied_td_close(CConv& conv) {
    closeCell(conv, TableTag::DataCell);
}

}  // namespace tables
