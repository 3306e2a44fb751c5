/*
 * Turns tags and text into LaTeX with handlers found by tag name. Registration fills the lookup
 * tables from the element rows; after that a start tag pushes a frame, its attributes are set on
 * that frame, and a dispatch call tells the listeners, settles the pending text and runs the
 * handler. flushText is where pending text goes out, together with the list item, alignment and
 * inline groups it needs before it. The remaining methods remove frames or write the group endings
 * of elements whose end tags are late or never come.
 */
#include "model/CConv.h"

// ***  Construction  ***

CConv::CConv(std::ostream& out, RunSettings settings) : mWriter(out), mSettings(std::move(settings)) {
    resetStack();
}

void CConv::registerElements(std::span<const ElementRow> rows) {
    for (const auto& row : rows) registerElement(row);
}

void CConv::registerElement(const ElementRow& row) {
    const std::string name = row.name;
    const std::string end = "/" + name;
    TagFacts& start = mTagFacts[name];
    start.endsParagraph = start.endsParagraph || row.startEndsParagraph;
    start.skipsSpace = start.skipsSpace || row.startSkipsSpace;
    // Over several rows for one name the flags add up, but traits and handlers are replaced by the
    // later row that has them.
    if (row.traits != 0) start.traits = row.traits;
    if (row.endEndsParagraph) mTagFacts[end].endsParagraph = true;
    if (row.endSkipsSpace) mTagFacts[end].skipsSpace = true;
    switch (row.form) {
    case TagForm::Paired:
        if (row.open) OpenTagHandlers[name] = {row.open, row.openText, row.beforeOpen};
        if (row.close) CloseTagHandlers[name] = {row.close, row.closeText, row.beforeClose};
        break;
    case TagForm::Single:
        mTagFacts[name].single = true;
        if (row.open) SingleTagHandlers[name] = {row.open, row.openText, row.beforeOpen};
        break;
    // Both tags count as single here, so the end tag's handler is kept under "/name" in the table
    // of single tags and is reached through dispatchSingle.
    case TagForm::SinglePair:
        mTagFacts[name].single = true;
        mTagFacts[end].single = true;
        if (row.open) SingleTagHandlers[name] = {row.open, row.openText, row.beforeOpen};
        if (row.close) SingleTagHandlers[end] = {row.close, row.closeText, row.beforeClose};
        break;
    }
    if (row.restore != Restore::None) {
        mRestores[name] = row.restore;
        // The order of registration becomes the order of this list, so moving rows changes the
        // order in which closing all inline elements works.
        mInlineTags.push_back(name);
    }
    if (row.closeGroup) {
        mGroupClosers[name] = row.closeGroup;
        mInlineGroups.noteGroup(mElements, name, row.reopenGroup);
    }
}

bool CConv::closeGroupOf(const std::string& tag) {
    auto closer = mGroupClosers.find(tag);
    if (!closer) return false;
    closer->second(*this);
    return true;
}

// The handler keeps the pointer, not a copy of the text, so the markup must live as long as the
// handler, as a string literal does.
Handler writes(const char* markup) {
    return [markup](CConv& c) { c.write(markup); };
}

// ***  Element stack  ***

void CConv::pushBaseFrame() {
    TagFrame base;
    // The key is copied from the attribute's name before the attribute is moved in. These values
    // are the defaults that a search for the nearest property ends at.
    auto put = [&base](Attribute a) { base.attributes[a.name()] = std::move(a); };
    put(Attribute(propertyKey(Property::FontSize), DOUBLE_TYPE, "", 10.0));
    put(Attribute(propertyKey(Property::FontName), STRING_TYPE, "ptm"));
    put(Attribute(propertyKey(Property::FontSeries), INT_TYPE, 0, "0"));
    put(Attribute(propertyKey(Property::FontShape), INT_TYPE, 0, "0"));
    put(Attribute(propertyKey(Property::FontColor), STRING_TYPE, "black"));
    put(Attribute(propertyKey(Property::ParAlign), STRING_TYPE, "justify"));
    put(Attribute(propertyKey(Property::Border), INT_TYPE, 0, "0"));
    mElements.push(std::move(base));
}

void CConv::resetStack() {
    mElements.clear();
    pushBaseFrame();
}

void CConv::startTag(const std::string& tag) {
    const TagFacts& facts = factsOf(tag);
    // The paragraph is closed before the push, while the new element is not yet on the stack.
    if (facts.endsParagraph) closeParagraph();
    if (facts.traits & kStartsLine) mFormat.noteBlockStart();
    mElements.push(tag, facts.traits);
}

// Only pushes: unlike startTag, it neither ends a paragraph nor notes the start of a block.
void CConv::pushFrame(const std::string& tag) {
    mElements.push(tag, traitsOf(tag));
}

void CConv::addAttribute(const Attribute& attribute) {
    mElements.set(attribute);
}

void CConv::addAttribute(Attribute&& attribute) {
    mElements.set(std::move(attribute));
}

const Attribute* CConv::ownAttribute(const std::string& name) const {
    if (mElements.empty()) return nullptr;
    const auto& attributes = mElements.top().attributes;
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

// When there is no such attribute, out keeps what it held.
bool CConv::getAttribute(const std::string& name, Attribute& out) const {
    const Attribute* found = ownAttribute(name);
    if (found) out = *found;
    return found != nullptr;
}

void CConv::renameAttribute(const std::string& oldName, Property property) {
    mElements.rename(oldName, propertyKey(property));
}

// The property's key serves both as the entry's key and as the attribute's own name, so the two
// agree.
void CConv::setProperty(Property property, AttributeType at, const std::string& text) {
    const std::string& key = propertyKey(property);
    mElements.set(key, Attribute(key, at, text));
}

void CConv::setProperty(Property property, AttributeType at, const std::string& text, double value) {
    const std::string& key = propertyKey(property);
    mElements.set(key, Attribute(key, at, text, value));
}

void CConv::setProperty(Property property, AttributeType at, int32_t value, const std::string& text) {
    const std::string& key = propertyKey(property);
    mElements.set(key, Attribute(key, at, value, text));
}

bool CConv::removeFrame(std::string_view tag, std::string_view stopper) {
    if (!mElements.mayBeOpen(tag)) return false;
    const auto& frames = mElements.frames();
    for (size_t i = frames.size(); i-- > 0;) {
        // The stopper is tested first, so a tag equal to a non-empty stopper removes nothing. When
        // both are empty the test is skipped, as it would otherwise stop at the very frame that is
        // sought.
        if (sameTagName(frames[i].tag, stopper) && !(tag.empty() && stopper.empty())) return false;
        if (sameTagName(frames[i].tag, tag)) {
            mElements.erase(i);
            return true;
        }
    }
    return false;
}

bool CConv::closeOpenedInside(const std::string& tag) {
    if (!mElements.mayBeOpen(tag)) return true;
    const auto& frames = mElements.frames();
    size_t index = frames.size();
    // The frame sought is not tested itself, so a table element does not block its own end tag. If
    // no frame matches, index wraps round to the largest size_t, which the check after the loop
    // looks for.
    while (index-- > 0 && !sameTagName(frames[index].tag, tag)) {
        if (frames[index].has(kTablePart) && !InlineGroups::isClosed(frames[index])) return false;
    }
    if (index == static_cast<size_t>(-1)) return true;
    // Elements without a group of their own (fonts, phrases) stay open
    // beyond it, as their formatting does in a browser, and so do those
    // whose group is closed already; links are closed by their own rules.
    for (size_t i = frames.size() - 1; i > index; --i) {
        if (frames[i].has(kLink) || InlineGroups::isClosed(frames[i])) continue;
        // A list, quotation or button ends after the links opened inside it.
        if (confinesLinks(frames[i])) closeLinksInEnvironment(*this, 1000);
        // The walk goes from the top down, so erasing frame i leaves the positions still to be
        // visited as they were. A frame without a group closer stays.
        if (closeGroupOf(frames[i].tag)) mElements.erase(i);
    }
    return true;
}

void CConv::popFrame() {
    mElements.pop();
}

std::vector<std::string> CConv::openTags() const {
    std::vector<std::string> tags;
    const auto& frames = mElements.frames();
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) tags.push_back(frame->tag);
    return tags;
}

// ***  Dispatch  ***

// LaTeX takes content in a list only after an item label.
void CConv::startItemForStrayContent(bool belowTop) {
    if (!mLists.awaitingItem()) return;
    // The groups are suspended before the item is written, so that its label does not land inside
    // them; for text, flushText resumes them afterwards.
    mInlineGroups.suspend(*this, belowTop);
    mLists.startStrayItem(mWriter);
}

bool CConv::flushText() {
    if (!mWriter.hasPendingText()) return false;
    const bool visible = mWriter.pendingTextIsVisible();
    if (visible) {
        // Pending text that is not visible skips all of this: it starts no item, sets no alignment
        // and reopens no group.
        startItemForStrayContent();
        if (mFormat.paragraphEnded()) emitAlignDefault("justify", true);
        mFormat.noteText();
        mInlineGroups.resume(*this);
    }
    // The opening must leave exactly one brace open, as a single one is written after the text.
    const char* decoration = visible && !mPreformatted ? decorationOpening() : nullptr;
    if (decoration) write(decoration);
    mWriter.writePendingText();
    if (decoration) write('}');
    return true;
}

void CConv::runHandler(const TagHandler& handler) {
    switch (handler.pending) {
    case PendingText::Flush: flushText(); break;
    case PendingText::FlushLine:
        if (flushText()) write('\n');
        break;
    case PendingText::Keep: break;
    case PendingText::Drop: mWriter.discardPendingText(); break;
    }
    // Preparing comes after the flush because flushing visible text resumes the inline groups; the
    // other way round, groups suspended here would be open again when the handler runs.
    prepare(handler.prepare);
    handler.run(*this);
}

// The frame on top is the element's own.
void CConv::prepare(Prepare what) {
    switch (what) {
    case Prepare::None: return;
    case Prepare::CloseGroups: return mInlineGroups.suspend(*this);
    case Prepare::Environment:
        // The element's own frame is already on top, so only the groups below it are suspended.
        mInlineGroups.suspend(*this, true);
        return endTextBesideFloat();
    case Prepare::ItemFirst: return startItemForStrayContent(true);
    }
}

// A tag without a handler writes the pending text; a single tag's frame
// goes at once, a paired element's at its end tag.
void CConv::dispatchSingle(const std::string& tag) {
    noteTag(tag, false);
    // A handler replaces the default wholly, including the pop, so taking the frame off is left to
    // it.
    if (auto found = SingleTagHandlers.find(tag)) return runHandler(found->second);
    flushText();
    popFrame();
}

void CConv::dispatchOpen(const std::string& tag) {
    noteTag(tag, false);
    if (auto found = OpenTagHandlers.find(tag)) return runHandler(found->second);
    flushText();
}

void CConv::dispatchClose(const std::string& tag) {
    noteTag(tag, true);
    // The same holds here: a handler must see to the frame itself, and without one the top frame
    // is popped whatever its tag.
    if (auto found = CloseTagHandlers.find(tag)) return runHandler(found->second);
    flushText();
    popFrame();
}

void CConv::noteTag(std::string_view tag, bool closing) {
    // The end tag of a single pair comes through dispatchSingle with its slash and closing false:
    // "/basefont" reaches the listeners as "basefont" with closing true.
    if (!tag.empty() && tag.front() == '/') {
        tag.remove_prefix(1);
        closing = true;
    }
    for (ContentListener* listener : mTagListeners) listener->tag(*this, tag, closing);
}

bool CConv::runSingleTagHandler(std::string_view name) {
    auto found = SingleTagHandlers.find(name);
    if (found) found->second.run(*this);
    return found != nullptr;
}

bool CConv::runCloseTagHandler(std::string_view name) {
    auto found = CloseTagHandlers.find(name);
    if (found) found->second.run(*this);
    return found != nullptr;
}

void CConv::closeLeftoverGroups(const std::string& barrier) {
    const auto& frames = mElements.frames();
    for (size_t i = frames.size(); i-- > 0;) {
        if (!barrier.empty() && frames[i].tag == barrier) return;
        auto closer = mGroupClosers.find(frames[i].tag);
        if (closer == mGroupClosers.end() || InlineGroups::isClosed(frames[i])) continue;
        // The frame stays on the stack, so this mark is what keeps a later call, or
        // closeOpenedInside, from writing the same ending again.
        InlineGroups::markClosed(mElements, i);
        closer->second(*this);
    }
}
