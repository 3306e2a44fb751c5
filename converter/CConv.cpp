/*
 * Keeps the stack of open elements and turns each tag into a handler call or a default action. The
 * constructor fills the lookup tables, registers the handlers and lays a base frame that holds the
 * default formatting. A tag's frame has to be pushed before its attributes and properties are set,
 * because those go to the top frame. Lookups then walk down the stack, so an element inherits what
 * it does not set itself. Character data waits in mTextBuffer until flushText writes it; the
 * default actions flush it before they touch the stack, which keeps text and markup in document
 * order.
 */
#include "converter/CConv.h"

#include <iterator>

// ***  Construction  ***

CConv::CConv(std::ostream& out) : mOut(out) {
    fillTagNameSets();
    fillFontFamilies();
    registerHandlers();
    resetStack();
}

void CConv::fillTagNameSets() {
    // Start and end tags are separate entries: "/p" and "/td" are listed here, while "/h1" is not,
    // so adding a name does not cover its end tag.
    mParagraphEndTags = {"p",   "/p", "hr", "div", "span", "h6", "h5",  "h4",      "h3", "h2",
                         "h1",  "center", "table", "tr", "td", "/td", "th", "form", "ol", "ul",
                         "li",  "lh", "dl", "dt", "dd", "pre", "listing", "xmp", "plaintext"};
    mSpaceSkipTags = {"img", "body", "br",  "hr", "p",   "/p",  "center", "/center", "h1", "h2",
                      "h3",  "h4",   "h5",  "h6", "address", "blockquote", "ol", "/ol", "ul",
                      "/ul", "li",   "/li", "lh", "dd",  "dt",  "dl",  "/dd", "/dt", "/dl",
                      "table", "/table", "tr", "/tr", "td", "/td", "th", "/th"};
    mSingleTagNames = {
        "optgroup", "/optgroup", "embed",   "/embed",   "option",  "/option", "param",  "/param",
        "frame",    "/frame",    "col",     "/col",     "colgroup", "/colgroup", "tbody", "/tbody",
        "tfoot",    "/tfoot",    "thead",   "/thead",   "nextid",  "base",    "meta",   "area",
        "isindex",  "basefont",  "/basefont", "input",  "spacer",  "bgsound", "img",    "dd",
        "/dd",      "dt",        "/dt",     "/li",      "li",      "hr",      "br",     "p",
        "/p",       "form",      "/form",   "link",     "tr",      "td",      "th",     "/tr",
        "/td",      "/th",       "b",       "/b",       "strong",  "/strong", "blink",  "/blink",
        "i",        "/i",        "abbr",    "/abbr",    "cite",    "/cite",   "em",     "/em",
        "address",  "/address",  "acronym", "/acronym", "code",    "/code",   "var",    "/var",
        "kbd",      "/kbd",      "tt",      "/tt",      "ins",     "/ins",    "del",    "/del",
        "strike",   "/strike",   "s",       "/s",       "u",       "/u",      "nobr",   "/nobr",
        "big",      "/big",      "small",   "/small",   "font",    "/font",   "span",   "/span",
        "div",      "/div",      "dfn",     "/dfn",     "samp",    "/samp",   "a",      "/a",
        "lh",       "/lh",       "center",  "/center"};
}

void CConv::fillFontFamilies() {
    // Several faces share one LaTeX family code, for example "arial" and "verdana" both give
    // "phv". Spellings with and without spaces need an entry each, because they are different
    // keys.
    mFontFamilies = {
        {"avantgarde", "pag"}, {"avant garde", "pag"}, {"bookman", "pbk"},
        {"courier", "pcr"}, {"courier new", "pcr"}, {"fixed", "pcr"},
        {"helvetica", "phv"}, {"arial", "phv"}, {"verdana", "phv"},
        {"sansserif", "phv"}, {"sans serif", "phv"},
        {"newcenturyschoolbook", "pnc"}, {"new century schoolbook", "pnc"},
        {"palatino", "ppl"},
        {"times", "ptm"}, {"roman", "ptm"}, {"times roman", "ptm"}, {"times new roman", "ptm"},
        {"zapfchancery", "pzc"}};
}

void CConv::registerHandlers() {
    registerTextHandlers();
    registerListHandlers();
    registerFormHandlers();
    registerTableHandlers();
}

// ***  Element stack  ***

void CConv::pushBaseFrame() {
    // The base frame keeps an empty tag and gives each formatting property a default, so a search
    // that finds nothing in the open elements ends here.
    TagFrame base;
    auto put = [&base](Attribute a) { base.attributes[a.name()] = std::move(a); };
    // The constructor forms differ in argument order: a double follows its text, while an integer
    // comes before it.
    put(Attribute("@@@font_size", DOUBLE_TYPE, "", 10.0));
    put(Attribute("@@@font_name", STRING_TYPE, "ptm"));
    put(Attribute("@@@font_series", INT_TYPE, 0, "0"));
    put(Attribute("@@@font_shape", INT_TYPE, 0, "0"));
    put(Attribute("@@@font_color", STRING_TYPE, "black"));
    put(Attribute("@@@par_align", STRING_TYPE, "justify"));
    put(Attribute("border", INT_TYPE, 0, "0"));
    AttributeStack.push_back(std::move(base));
}

// Drops all open elements and the collected style entries, then restores the defaults. Pointers
// obtained from nearestProperty before this call are no longer valid.
void CConv::resetStack() {
    AttributeStack.clear();
    pushBaseFrame();
    mStyleRoot = StyleEntry();
}

void CConv::pushFrame(const std::string& tag) {
    AttributeStack.emplace_back().tag = tag;
}

// A repeated name replaces the earlier value on the top frame. With an empty stack the attribute
// is dropped.
void CConv::addAttribute(const Attribute& attribute) {
    if (!AttributeStack.empty()) AttributeStack.back().attributes[attribute.name()] = attribute;
}

// Looks at the top frame only, so it tells whether the element itself carries the attribute;
// findProperty also accepts an inherited one. When the result is false, out keeps its old value.
bool CConv::getAttribute(const std::string& name, Attribute& out) const {
    if (AttributeStack.empty()) return false;
    const auto& attributes = AttributeStack.back().attributes;
    auto found = attributes.find(name);
    if (found == attributes.end()) return false;
    out = found->second;
    return true;
}

// Searches from the innermost element outwards, and the first hit wins. With a size of 12 on an
// outer element and none on the inner one, the result is 12, not the 10 of the base frame. The
// pointer leads into a frame's own map, so use it before the stack changes.
const Attribute* CConv::nearestProperty(const std::string& key) const {
    for (auto frame = AttributeStack.rbegin(); frame != AttributeStack.rend(); ++frame) {
        if (frame->attributes.empty()) continue;
        auto found = frame->attributes.find(key);
        if (found != frame->attributes.end()) return &found->second;
    }
    return nullptr;
}

bool CConv::findProperty(const std::string& key, Attribute& out) const {
    const Attribute* found = nearestProperty(key);
    if (found) out = *found;
    return found != nullptr;
}

void CConv::renameAttribute(const std::string& oldName, const std::string& newKey) {
    if (AttributeStack.empty()) return;
    auto& attributes = AttributeStack.back().attributes;
    auto found = attributes.find(oldName);
    if (found == attributes.end()) return;
    // Moving the node renames the key without copying the attribute. Only the map key changes; the
    // name stored inside the attribute stays as it was.
    auto node = attributes.extract(found);
    node.key() = newKey;
    // Inserting a node does not replace an existing key, so an old value under newKey has to go
    // first. If both names are equal, the node is already out of the map and this erases nothing.
    attributes.erase(newKey);
    attributes.insert(std::move(node));
}

// The three overloads write to the top frame under the same key and name, replacing any earlier
// value; the frames below keep theirs and show through again once this frame is gone.
void CConv::setProperty(const std::string& key, AttributeType at, const std::string& text) {
    if (!AttributeStack.empty()) AttributeStack.back().attributes[key] = Attribute(key, at, text);
}

void CConv::setProperty(const std::string& key, AttributeType at, const std::string& text,
                        double value) {
    if (!AttributeStack.empty())
        AttributeStack.back().attributes[key] = Attribute(key, at, text, value);
}

void CConv::setProperty(const std::string& key, AttributeType at, int32_t value,
                        const std::string& text) {
    if (!AttributeStack.empty())
        AttributeStack.back().attributes[key] = Attribute(key, at, value, text);
}

// Removes the nearest frame of the tag, even from below the top, but does not search past the
// stopper. With td open inside b and i inside td, removing "b" with stopper "td" passes i, stops
// at td and returns false, so the outer b stays.
bool CConv::removeFrame(const std::string& tag, const std::string& stopper) {
    for (auto frame = AttributeStack.rbegin(); frame != AttributeStack.rend(); ++frame) {
        // The stopper is tested before the tag, so a frame that matches both ends the search. The
        // exception for two empty names lets a frame without a tag be removed.
        if (sameTagName(frame->tag, stopper) && !(tag.empty() && stopper.empty())) return false;
        if (sameTagName(frame->tag, tag)) {
            // The base() of a reverse iterator points one element past the one it refers to, so
            // stepping on once before converting yields the frame itself.
            AttributeStack.erase(std::next(frame).base());
            return true;
        }
    }
    return false;
}

// Lists the innermost element first; with b and then i open, the result is "i", "b" and the empty
// name of the base frame.
std::vector<std::string> CConv::openTags() const {
    std::vector<std::string> tags;
    for (auto frame = AttributeStack.rbegin(); frame != AttributeStack.rend(); ++frame)
        tags.push_back(frame->tag);
    return tags;
}

// ***  Dispatch  ***

// Text that arrives in a list before its first item would leave the list
// without an item: LaTeX takes it only after an empty item label.
void CConv::startItemForStrayContent() {
    if (!mListAwaitingItem) return;
    // Cleared before writing, so that one empty label is written however many pieces of text
    // follow.
    mListAwaitingItem = false;
    mOut << "\\item[]";
}

bool CConv::flushText() {
    if (mTextBuffer.empty()) return false;
    // Text made of spaces alone does not count as content: it is written, but the list goes on
    // waiting for its first item. The label has to be written before the buffer to stand in front
    // of the text.
    if (mListAwaitingItem && mTextBuffer.find_first_not_of(' ') != std::string::npos)
        startItemForStrayContent();
    write(mTextBuffer);
    mTextBuffer.clear();
    return true;
}

// A registered handler takes over completely, including the pending text and the frame. Without
// one, the text is written and the top frame removed, since a single tag encloses nothing.
void CConv::dispatchSingle(const std::string& tag) {
    auto found = SingleTagHandlers.find(tag);
    if (found != SingleTagHandlers.end()) return found->second(*this);
    flushText();
    if (!AttributeStack.empty()) AttributeStack.pop_back();
}

void CConv::dispatchOpen(const std::string& tag) {
    auto found = OpenTagHandlers.find(tag);
    if (found != OpenTagHandlers.end()) return found->second(*this);
    // The frame stays on the stack, because the content that follows still inherits from it until
    // the element is closed.
    flushText();
}

void CConv::dispatchClose(const std::string& tag) {
    auto found = CloseTagHandlers.find(tag);
    if (found != CloseTagHandlers.end()) return found->second(*this);
    flushText();
    // The default takes the top frame without comparing its tag with the one being closed.
    if (!AttributeStack.empty()) AttributeStack.pop_back();
}
