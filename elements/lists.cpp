// Lists: unordered lists (ul, dir, menu) become itemize, ordered lists (ol)
// enumerate with LaTeX's own counters, definition lists (dl) generic list
// environments with every description (dd) in a nested, indented list.
//
// List state on the converter: mEnumDepth, the nesting depth of ordered
// lists, selects the counter; mDefListStack holds one entry per open
// definition list, "dl" until its first item, then "dt" or "dd" after each
// term or description; mListAwaitingItem is set from a list's opening to its
// first item, and text emission writes plain spaces meanwhile.
//
// LaTeX rejects an \item outside any list, a list without items and a list
// whose first content comes before its first \item. The handlers therefore
// write an item only inside a list, give every list one before it ends,
// give a list an empty-labelled item before a list nested ahead of its
// first item, and write an end only for a list that is open.

#include "converter/CConv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

const char* const kUnorderedTags[] = {"ul", "dir", "menu"};
const char* const kOrderedTags[] = {"ol"};
const char* const kListTags[] = {"ul", "dir", "menu", "ol", "dl"};

// The counters of ordered lists at depths 1 to 4, with their default
// numbering styles. No counter exists at depth 0 or deeper than 4.
const std::array<const char*, 4> kCounters = {"enumi", "enumii", "enumiii", "enumiv"};
const std::array<const char*, 4> kDefaultStyles = {"arabic", "alph", "roman", "Alph"};

bool isOneOf(const std::string& tag, const auto& names) {
    return std::find(std::begin(names), std::end(names), tag) != std::end(names);
}

// Table elements: a list outside a table is out of reach of the markup
// inside it, whose text is set in boxes of its own.
const char* const kTableTags[] = {"table", "tr", "td", "th"};

// Tag of the nearest open element among the names, looking from the frame
// `skip` frames below the top up to the nearest table element; empty when
// none is open.
std::string nearestOpen(const CConv& conv, const auto& names, size_t skip = 0) {
    const auto& stack = conv.AttributeStack;
    for (auto frame = stack.rbegin() + std::min(skip, stack.size()); frame != stack.rend(); ++frame) {
        if (isOneOf(frame->tag, names)) return frame->tag;
        if (isOneOf(frame->tag, kTableTags)) break;
    }
    return "";
}

bool hasCounter(const CConv& conv) {
    return conv.mEnumDepth >= 1 && conv.mEnumDepth <= kCounters.size();
}

const char* counterName(const CConv& conv) {
    return kCounters[conv.mEnumDepth - 1];
}

// The style named by a type attribute ("A", "I", "a", "i", "1", compared
// exactly); anything else gives the default of the current depth.
std::string numberingStyle(const CConv& conv, const std::string& type) {
    if (type == "A") return "Alph";
    if (type == "I") return "Roman";
    if (type == "a") return "alph";
    if (type == "i") return "roman";
    if (type == "1") return "arabic";
    return kDefaultStyles[conv.mEnumDepth - 1];
}

// Both write only where a counter exists. The counter is set to one less
// than the number of the next item; numbers are kept within a billion
// either way, so that TeX can go on counting the items without overflow.
void setCounter(CConv& conv, int32_t nextNumber) {
    if (!hasCounter(conv)) return;
    const int64_t kLimit = 1000000000;
    int64_t value = std::clamp<int64_t>(int64_t{nextNumber} - 1, -kLimit, kLimit);
    conv.out() << "\\setcounter{" << counterName(conv) << "}{" << value << "}\n";
}

void setStyle(CConv& conv, const std::string& type) {
    if (!hasCounter(conv)) return;
    const char* counter = counterName(conv);
    conv.out() << "\\renewcommand{\\the" << counter << "}{\\" << numberingStyle(conv, type) << "{"
               << counter << "}}\n";
}

// A list nested ahead of the first item of the list around it: that list
// gets an item without a label first, so the nested list sits where the
// item's text would. The top frame is the nested list's own (or the
// description's).
void itemBeforeNestedList(CConv& conv) {
    if (conv.mListAwaitingItem && !nearestOpen(conv, kListTags, 1).empty()) conv.write("\\item[]\n");
}

void beginEnvironment(CConv& conv, const char* name) {
    if (conv.flushText()) conv.write('\n');
    itemBeforeNestedList(conv);
    conv.write("\\begin{");
    conv.write(name);
    conv.write("}\n");
}

// An empty list receives one item, so that its environment is not empty.
void endEnvironment(CConv& conv, const char* name, const std::string& tag) {
    conv.removeFrame("li", "");
    conv.removeFrame("lh", "");
    if (conv.mListAwaitingItem) conv.write("\\item ");
    conv.mListAwaitingItem = false;
    if (conv.flushText()) conv.write('\n');
    conv.write("\\end{");
    conv.write(name);
    conv.write("}\n");
    conv.removeFrame(tag, "");
    conv.applyFormatting();
}

// What an unclosed list needs at the end of a page; its frame stays.
void closeLeftoverList(CConv& conv, const char* name) {
    if (conv.mListAwaitingItem) conv.write("\\item ");
    conv.mListAwaitingItem = false;
    conv.write("\\end{");
    conv.write(name);
    conv.write("}\n");
}

void leaveOrderedList(CConv& conv) {
    if (conv.mEnumDepth > 0) --conv.mEnumDepth;
}

// ***  Definition lists  ***

// The state of the innermost definition list, "dl", "dt" or "dd"; empty
// when the innermost open list is not a definition list, so that a term or
// description inside a list nested in a description leaves the description
// open around that list.
std::string openDefinition(const CConv& conv) {
    if (conv.mDefListStack.empty() || nearestOpen(conv, kListTags) != "dl") return "";
    return conv.mDefListStack.back();
}

// Ends the pending term or description of the innermost definition list.
void endDefinitionItem(CConv& conv, const std::string& state) {
    if (state == "dd") conv.write("\\end{list}\n");
    if (state == "dd" || state == "dt") conv.removeFrame(state, "");
}

// The closing text of a definition list whose last item is in the state:
// a pending description ends, and a list without items receives one.
void writeDefinitionListEnd(CConv& conv, const std::string& state) {
    if (state == "dd") conv.write("\\end{list}\n");
    if (state == "dl") conv.write("\\item ");
    conv.write("\\end{list}\n");
}

void closeLeftoverDefinitionList(CConv& conv) {
    if (conv.mDefListStack.empty()) return;
    writeDefinitionListEnd(conv, conv.mDefListStack.back());
    conv.mDefListStack.pop_back();
    conv.mListAwaitingItem = false;
}

}  // namespace

// ***  Unordered lists  ***

void CConv::openUnorderedList() {
    beginEnvironment(*this, "itemize");
    write("\\setlength{\\itemsep}{0pt} ");
    mListAwaitingItem = true;
}

// </ul>, </dir> and </menu> close the innermost open list of the three.
void CConv::closeUnorderedList() {
    std::string tag = nearestOpen(*this, kUnorderedTags);
    if (tag.empty()) {
        flushText();
        return;
    }
    endEnvironment(*this, "itemize", tag);
}

// ***  Ordered lists  ***

// Counter and style lines are written at depths 1 to 4 only.
void CConv::openOrderedList() {
    beginEnvironment(*this, "enumerate");
    mListAwaitingItem = true;
    ++mEnumDepth;
    write("\\setlength{\\itemsep}{0pt} ");
    Attribute start, type;
    setCounter(*this, getAttribute("start", start) ? start.intValue() : 1);
    setStyle(*this, getAttribute("type", type) ? type.text() : "");
}

void CConv::closeOrderedList() {
    if (nearestOpen(*this, kOrderedTags).empty()) {
        flushText();
        return;
    }
    endEnvironment(*this, "enumerate", "ol");
    leaveOrderedList(*this);
}

// ***  List items  ***

// li and lh: the item's own frame is the top frame, and goes at once.
// Outside every list an item writes nothing.
void CConv::listItem() {
    flushText();
    if (!nearestOpen(*this, kListTags).empty()) {
        Attribute type, value;
        if (getAttribute("type", type)) setStyle(*this, type.text());
        if (getAttribute("value", value)) setCounter(*this, value.intValue());
        write("\\item ");
    }
    if (!AttributeStack.empty()) AttributeStack.pop_back();
    mListAwaitingItem = false;
}

// ***  Definition lists  ***

void CConv::openDefinitionList() {
    flushText();
    itemBeforeNestedList(*this);
    mDefListStack.push_back("dl");
    mListAwaitingItem = true;
    write("\\begin{list}{}{\\setlength{\\parsep}{0pt}\\setlength{\\leftmargin}{\\leftskip}}\n");
}

// A term stays open, with its frame, until the next item or the list's end.
void CConv::definitionTerm() {
    flushText();
    std::string state = openDefinition(*this);
    if (state.empty()) return;
    endDefinitionItem(*this, state);
    mDefListStack.back() = "dt";
    write("\\item ");
    mListAwaitingItem = false;
}

// A description is a nested list of one item, open until the next item or
// the list's end.
void CConv::definitionDescription() {
    flushText();
    std::string state = openDefinition(*this);
    if (state.empty()) return;
    endDefinitionItem(*this, state);
    mDefListStack.back() = "dd";
    itemBeforeNestedList(*this);
    write("\\begin{list}{}{\\setlength{\\parsep}{0pt}}\\item ");
    mListAwaitingItem = false;
}

// Runs for every entry of mDefListStack at the end of a page, so it pops
// one whenever there is one.
void CConv::closeDefinitionList() {
    flushText();
    if (mDefListStack.empty()) return;
    std::string state = mDefListStack.back();
    if (state == "dt" || state == "dd") removeFrame(state, "");
    writeDefinitionListEnd(*this, state);
    mDefListStack.pop_back();
    removeFrame("dl", "");
    mListAwaitingItem = false;
}

// ***  Registration  ***

void CConv::registerListHandlers() {
    for (const char* tag : kUnorderedTags) {
        OpenTagHandlers[tag] = &CConv::openUnorderedList;
        CloseTagHandlers[tag] = &CConv::closeUnorderedList;
        mGroupClosers[tag] = [](CConv& c) { closeLeftoverList(c, "itemize"); };
    }
    OpenTagHandlers["ol"] = &CConv::openOrderedList;
    CloseTagHandlers["ol"] = &CConv::closeOrderedList;
    mGroupClosers["ol"] = [](CConv& c) {
        closeLeftoverList(c, "enumerate");
        leaveOrderedList(c);
    };
    SingleTagHandlers["li"] = &CConv::listItem;
    SingleTagHandlers["lh"] = &CConv::listItem;
    OpenTagHandlers["dl"] = &CConv::openDefinitionList;
    CloseTagHandlers["dl"] = &CConv::closeDefinitionList;
    mGroupClosers["dl"] = &closeLeftoverDefinitionList;
    SingleTagHandlers["dt"] = &CConv::definitionTerm;
    SingleTagHandlers["dd"] = &CConv::definitionDescription;
}
