// Lists: unordered lists (ul, dir, menu) become itemize, ordered lists (ol)
// enumerate with LaTeX's own counters, definition lists (dl) generic list
// environments with every description (dd) in a nested, indented list.
// Their state is the converter's ListState; while a list awaits its first
// item, text emission writes plain spaces.
//
// LaTeX rejects an \item outside any list, a list without items and a list
// whose first content comes before its first \item. The handlers therefore
// write an item only inside a list, give every list one before it ends,
// give a list an empty-labelled item before a list nested ahead of its
// first item, and write an end only for a list that is open.

#include "elements/families.h"

#include "model/CConv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isUnorderedList(const TagFrame& frame) {
    return frame.has(kItemList) && !frame.has(kOrderedList);
}
bool isOrderedList(const TagFrame& frame) {
    return frame.has(kOrderedList);
}
bool isList(const TagFrame& frame) {
    return frame.has(kItemList | kDefinitionList);
}
bool holdsDefinitions(const TagFrame& frame) {
    return frame.has(kHoldsDefinitions);
}

// The counters of ordered lists at depths 1 to 4, with their default
// numbering styles. No counter exists at depth 0 or deeper than 4.
const std::array<const char*, 4> kCounters = {"enumi", "enumii", "enumiii", "enumiv"};
const std::array<const char*, 4> kDefaultStyles = {"arabic", "alph", "roman", "Alph"};

// Tag of the nearest open element that is one of the kind, looking from the
// frame `skip` frames below the top up to the nearest table element; empty
// when none is open. A list outside a table is out of reach of the markup
// inside it, whose text is set in boxes of its own.
std::string_view nearestOpen(const CConv& conv, bool (*isOfKind)(const TagFrame&), size_t skip = 0) {
    const auto& stack = conv.frames();
    for (auto frame = stack.rbegin() + std::min(skip, stack.size()); frame != stack.rend(); ++frame) {
        if (isOfKind(*frame)) return frame->tag;
        if (frame->has(kTablePart)) break;
    }
    return "";
}

bool hasCounter(const CConv& conv) {
    unsigned depth = conv.lists().orderedDepth();
    return depth >= 1 && depth <= kCounters.size();
}

const char* counterName(const CConv& conv) {
    return kCounters[conv.lists().orderedDepth() - 1];
}

// The style named by a type attribute ("A", "I", "a", "i", "1", compared
// exactly); anything else gives the default of the current depth.
std::string numberingStyle(const CConv& conv, const std::string& type) {
    if (type == "A") return "Alph";
    if (type == "I") return "Roman";
    if (type == "a") return "alph";
    if (type == "i") return "roman";
    if (type == "1") return "arabic";
    return kDefaultStyles[conv.lists().orderedDepth() - 1];
}

// Both write only where a counter exists. The counter is set to one less
// than the number of the next item; numbers are kept within a billion
// either way, so that TeX can go on counting the items without overflow.
void setCounter(CConv& conv, int32_t nextNumber) {
    if (!hasCounter(conv)) return;
    const int64_t kLimit = 1000000000;
    int64_t value = std::clamp<int64_t>(int64_t{nextNumber} - 1, -kLimit, kLimit);
    conv.write("\\setcounter{");
    conv.write(counterName(conv));
    conv.write("}{");
    conv.writeInteger(value);
    conv.write("}\n");
}

void setStyle(CConv& conv, const std::string& type) {
    if (!hasCounter(conv)) return;
    const char* counter = counterName(conv);
    conv.write("\\renewcommand{\\the");
    conv.write(counter);
    conv.write("}{\\");
    conv.write(numberingStyle(conv, type));
    conv.write('{');
    conv.write(counter);
    conv.write("}}\n");
}

// A list nested ahead of the first item of the list around it: that list
// gets an item without a label first, so the nested list sits where the
// item's text would. The top frame is the nested list's own (or the
// description's).
void itemBeforeNestedList(CConv& conv) {
    if (conv.lists().awaitingItem() && !nearestOpen(conv, isList, 1).empty()) conv.write("\\item[]\n");
}

// An item, whose label LaTeX would take from a "[" at the start of its text.
void writeItem(CConv& conv, const char* markup = "\\item ") {
    conv.inlineGroups().suspend(conv);
    conv.write(markup);
    conv.writer().guardOptionalArgument();
}

// Pending text is written before the environment begins; wrapfig neither
// sets a list beside a figure nor carries a figure out of the environment
// it was placed in (see the list rows).
void beginEnvironment(CConv& conv, const char* name) {
    itemBeforeNestedList(conv);
    conv.write("\\begin{");
    conv.write(name);
    conv.write("}\n");
}

// An empty list receives one item, so that its environment is not empty;
// text still pending then follows that item.
void endEnvironment(CConv& conv, const char* name, const std::string& tag) {
    conv.closeOpenedInside(tag);
    conv.removeFrame("li", "");
    conv.removeFrame("lh", "");
    if (conv.lists().awaitingItem()) writeItem(conv);
    conv.lists().itemStarted();
    if (conv.flushText()) conv.write('\n');
    conv.inlineGroups().suspend(conv);
    closeLinksInEnvironment(conv, 1000);
    conv.endTextBesideFloat();
    conv.write("\\end{");
    conv.write(name);
    conv.write("}\n");
    conv.removeFrame(tag, "");
    closeEndedLinks(conv);
    conv.applyFormatting();
}

// What an unclosed list needs at the end of a page; its frame stays.
void closeLeftoverList(CConv& conv, const char* name) {
    if (conv.lists().awaitingItem()) writeItem(conv);
    conv.lists().itemStarted();
    conv.write("\\end{");
    conv.write(name);
    conv.write("}\n");
}

// ***  Definition lists  ***

// The state of the innermost definition list, "dl", "dt" or "dd"; empty
// when the innermost open list, quotation or columns are not a definition
// list, so that a term or description inside a list nested in a
// description leaves the description open around that list.
std::string openDefinition(const CConv& conv) {
    if (!conv.lists().inDefinitionList() || nearestOpen(conv, holdsDefinitions) != "dl") return "";
    return conv.lists().definitionState();
}

// Ends the pending term or description of the innermost definition list.
void endDefinitionItem(CConv& conv, const std::string& state) {
    conv.inlineGroups().suspend(conv);
    if (state == "dd") closeLinksInEnvironment(conv, 1000, true);
    if (state == "dd") conv.endTextBesideFloat();
    if (state == "dd") conv.write("\\end{list}\n");
    if (state == "dd" || state == "dt") conv.removeFrame(state, "");
    if (state == "dd") closeEndedLinks(conv, true);
}

// The closing text of a definition list whose last item is in the state:
// a pending description ends, and a list without items receives one.
void writeDefinitionListEnd(CConv& conv, const std::string& state) {
    conv.inlineGroups().suspend(conv);
    conv.endTextBesideFloat();
    if (state == "dd") conv.write("\\end{list}\n");
    closeLinksInEnvironment(conv, 1000);
    if (state == "dl") writeItem(conv);
    conv.write("\\end{list}\n");
}

void closeLeftoverDefinitionList(CConv& conv) {
    if (!conv.lists().inDefinitionList()) return;
    writeDefinitionListEnd(conv, conv.lists().definitionState());
    conv.lists().leaveDefinitionList();
    conv.lists().itemStarted();
}

// ***  Unordered lists  ***

void openUnorderedList(CConv& c) {
    beginEnvironment(c, "itemize");
    c.write("\\setlength{\\itemsep}{0pt} ");
    c.lists().expectItem();
}

// </ul>, </dir> and </menu> close the innermost open list of the three.
void closeUnorderedList(CConv& c) {
    std::string tag(nearestOpen(c, isUnorderedList));
    if (tag.empty()) {
        c.flushText();
        return;
    }
    endEnvironment(c, "itemize", tag);
}

// ***  Ordered lists  ***

// Counter and style lines are written at depths 1 to 4 only.
void openOrderedList(CConv& c) {
    beginEnvironment(c, "enumerate");
    c.lists().expectItem();
    c.lists().enterOrderedList();
    c.write("\\setlength{\\itemsep}{0pt} ");
    Attribute start, type;
    setCounter(c, c.getAttribute("start", start) ? start.intValue() : 1);
    setStyle(c, c.getAttribute("type", type) ? type.text() : "");
}

void closeOrderedList(CConv& c) {
    if (nearestOpen(c, isOrderedList).empty()) {
        c.flushText();
        return;
    }
    endEnvironment(c, "enumerate", "ol");
    c.lists().leaveOrderedList();
}

// ***  List items  ***

// li and lh: the item's own frame is the top frame, and goes at once.
// Outside every list an item writes nothing.
void listItem(CConv& c) {
    if (!nearestOpen(c, isList).empty()) {
        Attribute type, value;
        if (c.getAttribute("type", type)) setStyle(c, type.text());
        if (c.getAttribute("value", value)) setCounter(c, value.intValue());
        writeItem(c);
    }
    c.popFrame();
    c.lists().itemStarted();
}

// ***  Definition lists  ***

void openDefinitionList(CConv& c) {
    itemBeforeNestedList(c);
    c.lists().enterDefinitionList();
    c.lists().expectItem();
    c.write("\\begin{list}{}{\\setlength{\\parsep}{0pt}\\setlength{\\leftmargin}{\\leftskip}}\n");
}

// A term stays open, with its frame, until the next item or the list's end.
void definitionTerm(CConv& c) {
    std::string state = openDefinition(c);
    if (state.empty()) return;
    endDefinitionItem(c, state);
    c.lists().setDefinitionState("dt");
    writeItem(c);
    c.lists().itemStarted();
}

// A description is a nested list of one item, open until the next item or
// the list's end.
void definitionDescription(CConv& c) {
    std::string state = openDefinition(c);
    if (state.empty()) return;
    endDefinitionItem(c, state);
    c.lists().setDefinitionState("dd");
    itemBeforeNestedList(c);
    writeItem(c, "\\begin{list}{}{\\setlength{\\parsep}{0pt}}\\item ");
    c.lists().itemStarted();
}

// Also runs for every open definition list at the end of a page, so it
// ends one whenever there is one.
void closeDefinitionList(CConv& c) {
    if (!c.lists().inDefinitionList() || !c.closeOpenedInside("dl")) return;
    std::string state = c.lists().definitionState();
    if (state == "dd") {
        c.inlineGroups().suspend(c);
        closeLinksInEnvironment(c, 1000);
    }
    if (state == "dt" || state == "dd") c.removeFrame(state, "dl");
    writeDefinitionListEnd(c, state);
    c.lists().leaveDefinitionList();
    c.removeFrame("dl", "");
    closeEndedLinks(c);
    c.lists().itemStarted();
}

// ***  The table  ***

using enum TagForm;
using enum PendingText;

// What every list is; items, terms and descriptions keep images in place too.
constexpr Traits kListTraits = kEnvironment | kHoldsDefinitions | kKeepsImagesInPlace | kNests;
constexpr Traits kItemTraits = kKeepsImagesInPlace | kIndents | kStartsLine;

// Closing a list writes any pending text itself, after the item that an
// empty list receives.
ElementRow unorderedList(const char* name, bool blockTag, Traits traits) {
    return {.name = name, .open = openUnorderedList, .openText = FlushLine, .beforeOpen = Prepare::Environment,
            .close = closeUnorderedList,
            .closeText = Keep, .startEndsParagraph = blockTag, .startSkipsSpace = blockTag,
            .endSkipsSpace = blockTag, .traits = kItemList | kListTraits | traits,
            .closeGroup = [](CConv& c) { closeLeftoverList(c, "itemize"); }};
}

const std::vector<ElementRow> kListElements = {
    unorderedList("ul", true, kIndents),
    unorderedList("dir", false, 0),
    unorderedList("menu", false, 0),
    {.name = "ol", .open = openOrderedList, .openText = FlushLine, .beforeOpen = Prepare::Environment,
     .close = closeOrderedList,
     .closeText = Keep, .startEndsParagraph = true, .startSkipsSpace = true, .endSkipsSpace = true,
     .traits = kItemList | kOrderedList | kListTraits | kIndents,
     .closeGroup =
         [](CConv& c) {
             closeLeftoverList(c, "enumerate");
             c.lists().leaveOrderedList();
         }},
    {.name = "li", .form = SinglePair, .open = listItem, .startEndsParagraph = true,
     .startSkipsSpace = true, .endSkipsSpace = true, .traits = kItemTraits},
    {.name = "lh", .form = SinglePair, .open = listItem, .startEndsParagraph = true,
     .startSkipsSpace = true, .traits = kItemTraits},
    {.name = "dl", .open = openDefinitionList, .beforeOpen = Prepare::Environment, .close = closeDefinitionList,
     .startEndsParagraph = true,
     .startSkipsSpace = true, .endSkipsSpace = true, .traits = kDefinitionList | kListTraits | kIndents,
     .closeGroup = closeLeftoverDefinitionList},
    {.name = "dt", .form = SinglePair, .open = definitionTerm, .startEndsParagraph = true,
     .startSkipsSpace = true, .endSkipsSpace = true, .traits = kItemTraits},
    {.name = "dd", .form = SinglePair, .open = definitionDescription, .startEndsParagraph = true,
     .startSkipsSpace = true, .endSkipsSpace = true, .traits = kEnvironment | kItemTraits},
};

}  // namespace

std::span<const ElementRow> listElements() {
    return kListElements;
}
