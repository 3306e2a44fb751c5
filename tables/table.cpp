// Tables ("table", "/table"): a table becomes a LaTeX box construction inside
// a group of its own. The group sets the frame rule and separation of the
// cell boxes, the width percentages are taken of (\hlxcolwidth) and, through
// the table's size macro, the widths of its columns; those are known only at
// the table's end and reach the document through the dimension file, or with
// inline tables after the stored table body.

#include "converter/CConv.h"
#include "converter/diagnostics.h"
#include "elements/families.h"
#include "converter/check.h"
#include "converter/strings.h"
#include "tables/layout.h"
#include "tables/letter_code.h"
#include "tables/translation.h"

#include <algorithm>

namespace tables {

const Attribute* ownAttribute(const CConv& conv, const std::string& name) {
    if (conv.frames().empty()) return nullptr;
    const auto& attributes = conv.frames().back().attributes;
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

namespace {

// The frame rule and separation, from the nearest attributes that set them.
void writeBoxParameters(CConv& conv, double* minwidth = nullptr) {
    double spacing = spacingValue(conv.nearestProperty("cellspacing"));
    double padding = spacingValue(conv.nearestProperty("cellpadding"));
    double border = borderValue(conv.nearestProperty("border"));
    if (minwidth) *minwidth = (spacing + padding + border) * 2;
    TexBuilder out;
    out << "\\setlength{\\fboxrule}{" << texRealText(border) << "bp}\\setlength{\\fboxsep}{"
        << texRealText(spacing + padding) << "bp}";
    conv.write(out.view());
}

// Tables outside lists and quotations, and tables in table cells, are
// measured against \hlxmagicwidth; others against the list's line width.
std::string referenceWidth(const CConv& conv) {
    std::string enclosing =
        findEnclosingTag(conv, {"table", "blockquote", "ul", "ol", "li", "lh", "dl", "dt", "dd"});
    return enclosing.empty() || enclosing == "table" ? "hlxmagicwidth" : "linewidth";
}

// "left" or "right" when the table, not yet pushed, floats; empty
// otherwise. A table inside another table's cell or inside columns stays
// in place: the cell is a box and a column a narrow one, where LaTeX cannot
// wrap text around a figure.
std::string floatSide(const CConv& conv) {
    if (!conv.tableStates().empty()) return "";
    if (conv.elementStack().mayBeOpen("multicol") && !findEnclosingTag(conv, {"multicol"}).empty()) return "";
    const Attribute* align = ownAttribute(conv, "@@@tab_align");
    std::string side = align ? lowerCase(trimBlanks(align->text())) : "";
    return side == "left" || side == "right" ? side : "";
}

void beginFloat(CConv& conv, const std::string& side, const std::string& width, const TableWidth& size) {
    conv.write("\\endtrivlist\n~\\makeatletter\n\\csname @parboxrestore\\endcsname\n\\makeatother\n\\unskip\n");
    TexBuilder out;
    out << "~ \\begin{wrapfigure}{" << (side == "right" ? 'r' : 'l') << "}{\\" << width << " * \\real{"
        << texRealText(size.floatPercent / 100) << "} + " << texRealText(size.inches) << "in}\n";
    conv.write(out.view());
}

void resetTableFont(CConv& conv) {
    conv.setProperty("@@@font_name", STRING_TYPE, "ptm");
    conv.setProperty("@@@font_size", DOUBLE_TYPE, "", 10);
    conv.setProperty("@@@font_series", INT_TYPE, 0, "0");
    conv.setProperty("@@@font_shape", INT_TYPE, 0, "0");
}

// The end of the table's group and the definition of its column widths;
// the table's content widths count in the cell it stands in.
void writeTableEnd(CConv& conv, TableStateStack& tables) {
    TableState& t = tables.top();
    conv.write("}\n");
    if (conv.settings().inlineTables) conv.write('{');
    HLX_CHECK(t.column_ctr == (int)t.wlist.size(), "end_table");
    settleSpans(t.content, t.spans, t.wlist, t.frame);
    const ColumnRequests columns{t.wlist, t.content, t.hasWidth};
    if (conv.settings().inlineTables) {
        TexBuilder out;
        appendColumnSizes(out, t.instance, columns, true);
        out << "\\hlxtable}}\n";
        conv.write(out.view());
    } else {
        writeColumnSizes(conv.tableDimFile(), t.instance, columns, false);
    }
    if (t.floating) conv.write("\\end{wrapfigure}\n");
    const ContentWidth width = tableContentWidth(t.content, t.wlist, t.frame, t.pixelWidth);
    tables.pop();
    tables.measureBlock(width);
}

// Groups that hold their content in a box or a macro argument, where a
// table cannot stand.
const char* const kWrappingGroups[] = {"u",   "ins", "del",     "strike", "s",      "nobr",
                                       "sub", "sup", "marquee", "button", "textarea"};

bool isTableTag(const std::string& tag) {
    return tag == "table" || tag == "tr" || tag == "td" || tag == "th";
}

}  // namespace

void closeGroupsAbove(CConv& conv, const std::string& tag) {
    const auto& stack = conv.frames();
    size_t bottom = 0;
    if (!tag.empty()) {
        auto frame = std::find_if(stack.rbegin(), stack.rend(), [](const TagFrame& f) { return isTableTag(f.tag); });
        if (frame == stack.rend() || frame->tag != tag) return;
        bottom = static_cast<size_t>(stack.rend() - frame);
    }
    // Without a table element to stop at, the walk ends once it has met as
    // many wrapping groups as may be open.
    int wrapping = 0;
    if (tag.empty())
        for (const char* name : kWrappingGroups) wrapping += conv.elementStack().openCountBound(name);
    std::vector<size_t> closed;
    for (size_t i = stack.size(); i-- > bottom && (!tag.empty() || wrapping > 0);) {
        const std::string& name = stack[i].tag;
        if (isTableTag(name)) continue;
        const bool wraps = std::find(std::begin(kWrappingGroups), std::end(kWrappingGroups), name) != std::end(kWrappingGroups);
        if (wraps) --wrapping;
        if (!tag.empty() || wraps) {
            if (InlineGroups::isClosed(stack[i])) {
                closed.push_back(i);
                continue;
            }
            if (!conv.closeGroupOf(name)) continue;
            closed.push_back(i);
        }
    }
    for (size_t i : closed) conv.elementStack().erase(i);
}

void closeElementsAbove(CConv& conv, const std::string& tag) {
    if (conv.frames().empty() || conv.frames().back().tag == tag) return;
    conv.closeAllInline(tag);
    closeGroupsAbove(conv, tag);
}

std::string findEnclosingTag(const CConv& conv, std::initializer_list<std::string_view> names) {
    const auto& stack = conv.frames();
    for (auto frame = stack.rbegin() + (stack.empty() ? 0 : 1); frame != stack.rend(); ++frame)
        if (std::find(names.begin(), names.end(), frame->tag) != names.end()) return frame->tag;
    return "";
}

void openTable(CConv& conv) {
    conv.flushText();
    conv.close_links("", 1000);
    if (!conv.settings().tables) {
        conv.write("\\par\n");
        return;
    }
    closeGroupsAbove(conv, "");
    const std::string width = referenceWidth(conv);
    conv.renameAttribute("align", "@@@tab_align");
    resetTableFont(conv);
    conv.setProperty("@@@table_dim_instance", INT_TYPE, static_cast<int32_t>(conv.tableStates().instanceCount), "");
    const std::string side = floatSide(conv);
    TableStateStack& tables = conv.tableStates();
    // A table goes below a floating table that text may still flow beside:
    // its bands would run into the figure, and a list after them would
    // start while the text is still being wrapped.
    if (tables.empty() && tables.floatAwaiting) conv.write("\\fillwrapfig ");
    if (tables.empty()) tables.floatAwaiting = false;
    conv.startItemForStrayContent(true);
    conv.applyFormatting();
    conv.write("\\par ");
    tables.tags.push_back(TableTag::Table);
    tables.push(conv.tableStates().instanceCount);
    double minwidth = 0;
    writeBoxParameters(conv, &minwidth);
    conv.setProperty("@@@tab_minwidth", INT_TYPE, static_cast<int32_t>(minwidth), "");
    tables.top().minwidth = static_cast<int>(minwidth);
    tables.top().frame = minwidth;
    const Attribute* ownWidth = ownAttribute(conv, "width");
    TableWidth size = tableWidth(ownWidth);
    tables.top().hasWidth = asksForWidth(ownWidth);
    tables.top().pixelWidth = size.inches * 72;
    if (!side.empty()) {
        beginFloat(conv, side, width, size);
        size.percent = size.floatPercent;
        tables.top().floating = true;
    }
    TexBuilder out;
    out << "{\n\\setlength{\\hlxcolwidth}{\\" << width << " * \\real{" << texRealText(size.percent / 100) << "} + "
        << texRealText(size.inches) << "in}\n";
    if (conv.settings().inlineTables)
        out << "\\renewcommand{\\hlxtable}{\n";
    else
        out << "\\hlxtblsz" << letterCodeText(conv.tableStates().instanceCount) << '\n';
    out << "\\alloclen{tmplen}\n\\alloclen{tmplend}\n";
    conv.write(out.view());
    ++conv.tableStates().instanceCount;
}

void end_table(CConv& conv) {
    conv.flushText();
    if (!conv.settings().tables) {
        conv.closeAllInline("table");
        conv.removeFrame("table", "");
        conv.write("\\par\n");
        return;
    }
    closeCellAndRow(conv);
    TableStateStack& tables = conv.tableStates();
    if (tables.empty() || !tables.topTagIs(TableTag::Table)) return;
    closeGroupsAbove(conv, "table");
    flushHeldBand(conv);
    tables.floatAwaiting = tables.top().floating;
    writeTableEnd(conv, tables);
    tables.tags.pop_back();
    conv.removeFrame("table", "");
    conv.applyFormatting();
    writeBoxParameters(conv);
    if (findEnclosingTag(conv, {"table"}) != "table") conv.write("\\smallskip\n");
}

}  // namespace tables

// ***  The end of a page  ***

namespace {

// Closes the innermost table's open elements down to and including the given
// one; the frames stay for the page's clean-up.
void closeDownTo(CConv& conv, TableTag level) {
    using namespace tables;
    TableStateStack& tables = conv.tableStates();
    auto isOpen = [&] { return std::find(tables.tags.begin(), tables.tags.end(), level) != tables.tags.end(); };
    while (!tables.empty() && !tables.tags.empty() && isOpen()) {
        TableTag top = tables.tags.back();
        if (top == TableTag::DataCell || top == TableTag::HeaderCell) {
            closeCell(conv, top, Closing::AtPageEnd);
        } else if (top == TableTag::Row) {
            closeRow(conv, Closing::AtPageEnd);
        } else {
            flushHeldBand(conv);
            writeTableEnd(conv, tables);
            tables.tags.pop_back();
        }
        if (top == level) return;
    }
}

}  // namespace

void closeLeftoverTables(CConv& conv) {
    conv.flushText();
    while (!conv.tableStates().empty()) closeDownTo(conv, TableTag::Table);
    conv.tableStates().tags.clear();
    conv.tableStates().floatAwaiting = false;
}

// ***  The table  ***

namespace {

using tables::openTable;
using tables::end_table;
using tables::openRow;
using tables::endRow;
using tables::openCell;

// The head of a table ("thead", up to "/thead", "tbody" or "tfoot"): its rows
// are placed again at the top of each page the table goes on to. The tags
// write nothing.
Handler marksHead(bool head) {
    return [head](CConv& c) {
        c.flushText();
        c.popFrame();
        if (!c.tableStates().empty()) c.tableStates().top().inHead = head;
    };
}

ElementRow groupRow(const char* name, bool head) {
    return {.name = name, .form = TagForm::SinglePair, .open = marksHead(head), .close = marksHead(false)};
}

ElementRow tableRow(const char* name, TableTag tag, bool endsParagraph, Handler open) {
    return {.name = name, .form = TagForm::SinglePair, .open = std::move(open),
            .startEndsParagraph = true, .endEndsParagraph = endsParagraph, .startSkipsSpace = true,
            .endSkipsSpace = true, .closeGroup = [tag](CConv& c) { closeDownTo(c, tag); }};
}

const std::vector<ElementRow> kTableElements = {
    {.name = "table", .open = openTable, .close = end_table, .startEndsParagraph = true, .startSkipsSpace = true,
     .endSkipsSpace = true, .closeGroup = [](CConv& c) { closeDownTo(c, TableTag::Table); }},
    {.name = "tr", .form = TagForm::SinglePair, .open = openRow, .close = endRow, .startEndsParagraph = true,
     .startSkipsSpace = true, .endSkipsSpace = true, .closeGroup = [](CConv& c) { closeDownTo(c, TableTag::Row); }},
    tableRow("td", TableTag::DataCell, true, [](CConv& c) { openCell(c, TableTag::DataCell); }),
    tableRow("th", TableTag::HeaderCell, false, [](CConv& c) { openCell(c, TableTag::HeaderCell); }),
    groupRow("thead", true),
    groupRow("tbody", false),
    groupRow("tfoot", false),
};

}  // namespace

std::span<const ElementRow> tableElements() {
    return kTableElements;
}
