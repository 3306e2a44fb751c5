// Tables ("table", "/table"): a table becomes a LaTeX box construction inside
// a group of its own. The group sets the frame rule and separation of the
// cell boxes, the width percentages are taken of (\hlxcolwidth) and, through
// the table's size macro, the widths of its columns; those are known only at
// the table's end and reach the document through the dimension file, or with
// inline tables after the stored table body.

#include "tables/TableFamily.h"

#include "model/CConv.h"
#include "support/diagnostics.h"
#include "support/check.h"
#include "support/strings.h"
#include "tables/layout.h"
#include "latex/letter_code.h"
#include "tables/translation.h"

#include <algorithm>

namespace tables {

namespace {

// The frame rule and separation, from the nearest attributes that set them.
void writeBoxParameters(CConv& conv, double* minwidth = nullptr) {
    double spacing = spacingValue(conv.nearestProperty(Property::CellSpacing));
    double padding = spacingValue(conv.nearestProperty(Property::CellPadding));
    double border = borderValue(conv.nearestProperty(Property::Border));
    if (minwidth) *minwidth = (spacing + padding + border) * 2;
    TexBuilder out;
    out << "\\setlength{\\fboxrule}{" << texRealText(border) << "bp}\\setlength{\\fboxsep}{"
        << texRealText(spacing + padding) << "bp}";
    conv.write(out.view());
}

// Tables outside lists and quotations, and tables in table cells, are
// measured against \hlxmagicwidth; others against the list's line width.
std::string referenceWidth(const CConv& conv) {
    const auto& stack = conv.frames();
    for (auto frame = stack.rbegin() + (stack.empty() ? 0 : 1); frame != stack.rend(); ++frame) {
        if (frame->tag == "table") break;
        if (frame->has(kIndents)) return "linewidth";
    }
    return "hlxmagicwidth";
}

// "left" or "right" when the table, not yet pushed, floats; empty
// otherwise. A table inside another table's cell or inside columns stays
// in place: the cell is a box and a column a narrow one, where LaTeX cannot
// wrap text around a figure.
std::string floatSide(const CConv& conv, const TableFamily& family) {
    if (!family.states().empty()) return "";
    if (conv.elementStack().mayBeOpen("multicol") && !findEnclosingTag(conv, {"multicol"}).empty()) return "";
    const Attribute* align = conv.ownAttribute(propertyKey(Property::TableAlign));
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
    conv.setProperty(Property::FontName, STRING_TYPE, "ptm");
    conv.setProperty(Property::FontSize, DOUBLE_TYPE, "", 10);
    conv.setProperty(Property::FontSeries, INT_TYPE, 0, "0");
    conv.setProperty(Property::FontShape, INT_TYPE, 0, "0");
}

// The end of the table's group and the definition of its column widths;
// the table's content widths count in the cell it stands in.
void writeTableEnd(CConv& conv, TableFamily& family, TableStateStack& tables) {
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
        writeColumnSizes(family.dimensionFile(), t.instance, columns, false);
    }
    if (t.floating) conv.write("\\end{wrapfigure}\n");
    const ContentWidth width = tableContentWidth(t.content, t.wlist, t.frame, t.pixelWidth);
    tables.pop();
    tables.measureBlock(width);
}

}  // namespace

void closeGroupsAbove(CConv& conv, const std::string& tag) {
    const auto& stack = conv.frames();
    size_t bottom = 0;
    if (!tag.empty()) {
        auto frame = std::find_if(stack.rbegin(), stack.rend(), [](const TagFrame& f) { return f.has(kTablePart); });
        if (frame == stack.rend() || frame->tag != tag) return;
        bottom = static_cast<size_t>(stack.rend() - frame);
    }
    // Without a table element to stop at, the walk ends once it has met as
    // many wrapping groups as may be open.
    int wrapping = tag.empty() ? conv.elementStack().openWith(kBoxed) : 0;
    std::vector<size_t> closed;
    for (size_t i = stack.size(); i-- > bottom && (!tag.empty() || wrapping > 0);) {
        const std::string& name = stack[i].tag;
        if (stack[i].has(kTablePart)) continue;
        const bool wraps = stack[i].has(kBoxed);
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

void openTable(CConv& conv, TableFamily& family) {
    conv.close_links("", 1000);
    if (!conv.settings().tables) {
        conv.write("\\par\n");
        return;
    }
    closeGroupsAbove(conv, "");
    const std::string width = referenceWidth(conv);
    conv.renameAttribute("align", Property::TableAlign);
    resetTableFont(conv);
    const std::string side = floatSide(conv, family);
    TableStateStack& tables = family.states();
    // A table goes below a floating table that text may still flow beside:
    // its bands would run into the figure, and a list after them would
    // start while the text is still being wrapped.
    if (tables.empty() && conv.takeAwaitingFloat()) conv.write("\\fillwrapfig ");
    conv.startItemForStrayContent(true);
    conv.applyFormatting();
    conv.write("\\par ");
    tables.tags.push_back(TableTag::Table);
    tables.push(family.states().instanceCount);
    double minwidth = 0;
    writeBoxParameters(conv, &minwidth);
    tables.top().minwidth = static_cast<int>(minwidth);
    tables.top().frame = minwidth;
    const Attribute* ownWidth = conv.ownAttribute("width");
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
        out << "\\hlxtblsz" << letterCodeText(family.states().instanceCount) << '\n';
    out << "\\alloclen{tmplen}\n\\alloclen{tmplend}\n";
    conv.write(out.view());
    ++family.states().instanceCount;
}

void end_table(CConv& conv, TableFamily& family) {
    if (!conv.settings().tables) {
        conv.closeAllInline("table");
        conv.removeFrame("table", "");
        conv.write("\\par\n");
        return;
    }
    closeCellAndRow(conv, family);
    TableStateStack& tables = family.states();
    if (tables.empty() || !tables.topTagIs(TableTag::Table)) return;
    closeGroupsAbove(conv, "table");
    flushHeldBand(conv, family);
    conv.setFloatAwaiting(tables.top().floating);
    writeTableEnd(conv, family, tables);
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
void closeDownTo(CConv& conv, TableFamily& family, TableTag level) {
    using namespace tables;
    TableStateStack& tables = family.states();
    auto isOpen = [&] { return std::find(tables.tags.begin(), tables.tags.end(), level) != tables.tags.end(); };
    while (!tables.empty() && !tables.tags.empty() && isOpen()) {
        TableTag top = tables.tags.back();
        if (top == TableTag::DataCell || top == TableTag::HeaderCell) {
            closeCell(conv, family, top, Closing::AtPageEnd);
        } else if (top == TableTag::Row) {
            closeRow(conv, family, Closing::AtPageEnd);
        } else {
            flushHeldBand(conv, family);
            writeTableEnd(conv, family, tables);
            tables.tags.pop_back();
        }
        if (top == level) return;
    }
}

}  // namespace


// ***  The table  ***

namespace {

using tables::openTable;
using tables::end_table;
using tables::openRow;
using tables::endRow;
using tables::openCell;

}  // namespace

// The head of a table ("thead", up to "/thead", "tbody" or "tfoot"): its rows
// are placed again at the top of each page the table goes on to. The tags
// write nothing.
std::vector<ElementRow> TableFamily::elementRows() {
    // A table's cells are boxes, where an image cannot float.
    constexpr Traits kTableTraits = kTablePart | kKeepsImagesInPlace;
    auto marksHead = [this](bool head) -> Handler {
        return [this, head](CConv& c) {
            c.popFrame();
            if (!mStates.empty()) mStates.top().inHead = head;
        };
    };
    auto groupRow = [&](const char* name, bool head) -> ElementRow {
        return {.name = name, .form = TagForm::SinglePair, .open = marksHead(head), .close = marksHead(false)};
    };
    auto closesDownTo = [this](TableTag tag) -> Handler { return [this, tag](CConv& c) { closeDownTo(c, *this, tag); }; };
    auto tableRow = [&](const char* name, TableTag tag, bool endsParagraph) -> ElementRow {
        return {.name = name, .form = TagForm::SinglePair,
                .open = [this, tag](CConv& c) { openCell(c, *this, tag); }, .startEndsParagraph = true,
                .endEndsParagraph = endsParagraph, .startSkipsSpace = true, .endSkipsSpace = true,
                .traits = kTableTraits, .closeGroup = closesDownTo(tag)};
    };
    return {
        {.name = "table", .open = [this](CConv& c) { openTable(c, *this); },
         .close = [this](CConv& c) { end_table(c, *this); }, .startEndsParagraph = true, .startSkipsSpace = true,
         .endSkipsSpace = true, .traits = kTableTraits | kStartsLine, .closeGroup = closesDownTo(TableTag::Table)},
        {.name = "tr", .form = TagForm::SinglePair, .open = [this](CConv& c) { openRow(c, *this); },
         .close = [this](CConv& c) { endRow(c, *this); }, .startEndsParagraph = true, .startSkipsSpace = true,
         .endSkipsSpace = true, .traits = kTableTraits | kStartsLine, .closeGroup = closesDownTo(TableTag::Row)},
        tableRow("td", TableTag::DataCell, true),
        tableRow("th", TableTag::HeaderCell, false),
        groupRow("thead", true),
        groupRow("tbody", false),
        groupRow("tfoot", false),
    };
}

void TableFamily::endBody(CConv& conv) {
    conv.flushText();
    while (!mStates.empty()) closeDownTo(conv, *this, TableTag::Table);
    mStates.tags.clear();
}

void TableFamily::glyphs(const CConv& conv, std::string_view text) {
    if (mStates.measuring()) mStates.measureGlyphs(text, conv.textFont());
}

void TableFamily::text(const CConv& conv, std::string_view text) {
    if (mStates.measuring()) mStates.measureText(text, conv.textFont(), conv.isPreformatted());
}

void TableFamily::tag(const CConv& conv, std::string_view name, bool closing) {
    if (mStates.measuring()) mStates.measureTag(conv.traitsOf(name), closing);
}
