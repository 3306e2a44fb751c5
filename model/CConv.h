#pragma once
// The conversion state every element family shares: the writer, the run
// settings, the page context, the list state, the colour table, the element
// stack with its formatting properties, the inline groups and the values
// last written. The grammar's calls arrive here through the converter
// (push a frame, add attributes, dispatch the tag, hand over character
// data); handlers found by tag name write LaTeX.
//
// Two output channels keep document order between them: escaped character
// data collects in the writer's pending text, markup goes straight out. The
// dispatch writes the pending text before a handler runs, unless the
// element's row says otherwise.
//
// The families keep their own state (tables, images, the outline, the style
// sheets, the spider table); the outline and the tables follow the content
// through listeners.

#include "model/ColorTable.h"
#include "model/ContentListener.h"
#include "model/ElementRow.h"
#include "model/ElementStack.h"
#include "model/FormattingState.h"
#include "model/InlineGroups.h"
#include "model/ListState.h"
#include "model/PageContext.h"
#include "model/RunSettings.h"
#include "model/TagFrame.h"
#include "model/TagTable.h"
#include "latex/LatexWriter.h"
#include "model/Attribute.h"

#include <cstdint>
#include <iostream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CConv {
public:
    explicit CConv(std::ostream& out = std::cout, RunSettings settings = {});
    CConv(const CConv&) = delete;
    CConv& operator=(const CConv&) = delete;

    // ***  Components  ***
    LatexWriter& writer() { return mWriter; }
    const RunSettings& settings() const { return mSettings; }
    PageContext& page() { return mPage; }
    const PageContext& page() const { return mPage; }
    ListState& lists() { return mLists; }
    const ListState& lists() const { return mLists; }
    ColorTable& colors() { return mColors; }
    FormattingState& format() { return mFormat; }
    InlineGroups& inlineGroups() { return mInlineGroups; }
    const ColorTable& colors() const { return mColors; }
    // A family that follows the content as it is converted.
    void addListener(ContentListener& listener) {
        mListeners.push_back(&listener);
        if (listener.followsTags()) mTagListeners.push_back(&listener);
    }

    // Markup, written as it stands.
    void write(std::string_view text) { mWriter.write(text); }
    void write(char c) { mWriter.write(c); }
    void writeInteger(long long value) { mWriter.writeInteger(value); }
    void writeNumber(double value) { mWriter.writeNumber(value); }

    // ***  Elements  ***
    void registerElements(std::span<const ElementRow> rows);
    void registerElement(const ElementRow& row);
    // What the scanner and the grammar ask of a tag name as they read it
    // ("b", "/b").
    bool isSingleTag(std::string_view name) const { return factsOf(name).single; }
    bool endsParagraph(std::string_view name) const { return factsOf(name).endsParagraph; }
    bool skipsSpaceAfter(std::string_view name) const { return factsOf(name).skipsSpace; }
    // The traits of the element's row; none for a name without one.
    Traits traitsOf(std::string_view name) const { return factsOf(name).traits; }
    // All of the above for one name, found at once.
    struct TagFacts {
        bool single = false;
        bool endsParagraph = false;
        bool skipsSpace = false;
        Traits traits = 0;
    };
    const TagFacts& factsOf(std::string_view name) const {
        static const TagFacts kNone;
        auto found = mTagFacts.find(name);
        return found ? found->second : kNone;
    }

    // ***  Element stack and dispatch  ***
    // A start tag: a block element's ends an open implicit paragraph
    // first; its frame is pushed.
    void startTag(const std::string& tag);
    void pushFrame(const std::string& tag);
    void addAttribute(const Attribute& attribute);
    void addAttribute(Attribute&& attribute);
    void dispatchSingle(const std::string& tag);
    void dispatchOpen(const std::string& tag);
    void dispatchClose(const std::string& tag);

    // The open elements, bottom (the base frame) first.
    const std::vector<TagFrame>& frames() const { return mElements.frames(); }
    // The stack itself, for the families that mark frames, move them (the
    // rows and cells of tables) or close groups below the top.
    ElementStack& elementStack() { return mElements; }
    const ElementStack& elementStack() const { return mElements; }
    // Writes the closing text of the group the element opened, if it has
    // one; false when it has none.
    bool closeGroupOf(const std::string& tag);
    // Tag names of the open elements, top first (for reports and tests).
    std::vector<std::string> openTags() const;
    void popFrame();
    bool removeFrame(std::string_view tag, std::string_view stopper);
    // Before an end tag closes the nearest open element of the tag, the
    // elements opened inside it and still open are closed, innermost
    // first, each writing the end of its group. False when the element is
    // open only beyond a table element whose group is open: the end tag is
    // then ignored.
    bool closeOpenedInside(const std::string& tag);
    // An attribute of the top frame (the element's own), or null; valid
    // until the stack changes.
    const Attribute* ownAttribute(const std::string& name) const;
    // The same, copied; false when there is none.
    bool getAttribute(const std::string& name, Attribute& out) const;
    // The nearest frame's value of the property, or null; valid until the
    // stack changes.
    const Attribute* nearestProperty(Property property) const { return mElements.nearest(property); }
    // The top frame's attribute becomes its value of the property.
    void renameAttribute(const std::string& oldName, Property property);
    // The top frame's attribute is dropped.
    void dropAttribute(const std::string& name) { mElements.drop(name); }
    void setProperty(Property property, AttributeType at, const std::string& text);
    void setProperty(Property property, AttributeType at, const std::string& text, double value);
    void setProperty(Property property, AttributeType at, int32_t value, const std::string& text);

    // ***  Text  ***
    // The case of the letters as text-transform asks.
    static void transformLetters(std::string& text, std::string_view transform);
    void _filter_text(const char* text);
    void _filter_text(const char* text, size_t length);
    bool flushText();
    bool isPreformatted() const { return mPreformatted; }
    void setPreformatted(bool preformatted) { mPreformatted = preformatted; }

    // ***  The end of a page body  ***
    // Runs only the handler of a single tag ("/basefont") or of an end tag,
    // without what the dispatch does before it; false when the name has none.
    bool runSingleTagHandler(std::string_view name);
    bool runCloseTagHandler(std::string_view name);
    // Elements whose end never came may have left a brace, a math shift or
    // an environment open: each open frame from the top down to the first
    // one named as the barrier (all of them with an empty barrier) gets its
    // closing text once; the frames stay.
    void closeLeftoverGroups(const std::string& barrier);
    // A new page body starts on an empty stack, with only the base frame.
    void resetStack();

    // ***  Formatting state  ***
    void emitSeries();
    void emitShape();
    void emitFamily();
    void emitSize();
    void emitColor();
    bool emitAlign();
    bool emitAlignDefault(std::string_view word, bool force);
    bool applyFormatting();
    // The nearest alignment is in force again (a table cell's group closed).
    void noteAlignment();
    // The font size ladder, positions 0 to 9, in points.
    static double fontSize(int position);
    // The font size in force, in points.
    double currentSize() const;
    int sizePosition() const;
    void stepSize(int steps);
    void setSizePosition(int position);
    void setSizePoints(double points);
    void addSizePoints(double points);

    // ***  Closing elements  ***
    void closeElements(const std::string& tag, const std::string& stopper, int count);
    void closeAllInline(const std::string& stopper);
    // Ends an open implicit paragraph, as a block element's start tag does.
    void closeParagraph();
    void close_links(const std::string& barrier, int count);

    // ***  Floats  ***
    // A floating table or image has ended on the page and nothing has
    // followed it yet: text may still wrap beside it.
    void setFloatAwaiting(bool awaiting) { mFloatAwaiting = awaiting; }
    // Whether a float may still have text wrapping beside it; the next call
    // says no, until another one floats.
    bool takeAwaitingFloat() { return std::exchange(mFloatAwaiting, false); }
    // Text still to wrap beside a floating table or image goes below it
    // before what cannot be set beside it.
    void endTextBesideFloat() {
        if (takeAwaitingFloat()) write("\\fillwrapfig ");
    }

    // ***  Content followed by the families  ***
    // A picture of the given width placed in the line.
    void noteBox(double width) {
        for (ContentListener* listener : mListeners) listener->box(width);
    }
    // Characters beyond ISO 8859-1 (text, in UTF-8), written as LaTeX.
    void appendGlyphs(std::string_view latex, std::string_view text) {
        for (ContentListener* listener : mListeners) listener->glyphs(*this, text);
        mWriter.appendLatex(latex);
    }
    // The font of the text written now.
    TextFont textFont() const;

    // Content that arrives in a list before its first item (text, a form
    // control, a quotation mark) needs an item: an empty one is started,
    // outside the inline groups open around it. belowTop: the frame on top
    // is the element that brings the content.
    void startItemForStrayContent(bool belowTop = false);

private:
    const char* decorationOpening() const;
    // How a tag is handled: the handler and what pending text becomes first.
    struct TagHandler {
        Handler run;
        PendingText pending = PendingText::Flush;
        Prepare prepare = Prepare::None;
    };
    using HandlerMap = TagTable<TagHandler>;

    void runHandler(const TagHandler& handler);
    void prepare(Prepare what);
    void noteTag(std::string_view tag, bool closing);
    void pushBaseFrame();
    void restoreAfterClosing(const std::string& tag, int removed);
    void emitSeries(const Attribute* series);
    void emitShape(const Attribute* shape);
    void emitFamily(const Attribute* family);
    void emitSize(const Attribute* size);
    void emitColor(const Attribute* color);
    bool emitAlignDefault(const Attribute* align, std::string_view word, bool force);

    LatexWriter mWriter;
    const RunSettings mSettings;
    PageContext mPage;
    ListState mLists;

    // Elements: tag name sets and handlers, built from the families' rows.
    TagTable<TagFacts> mTagFacts;
    HandlerMap SingleTagHandlers;
    HandlerMap OpenTagHandlers;
    HandlerMap CloseTagHandlers;
    TagTable<Restore> mRestores;
    // The elements with a restore, in the order closing all of them takes.
    std::vector<std::string> mInlineTags;
    // What closes the TeX group an element left open when its end never
    // came, by tag name; written at the end of the page body.
    TagTable<Handler> mGroupClosers;

    ElementStack mElements;
    bool mPreformatted = false;
    std::string mTransformed;  // text in the case its element asks for
    bool mFloatAwaiting = false;

    ColorTable mColors;
    FormattingState mFormat{mWriter, mLists};
    InlineGroups mInlineGroups;
    std::vector<ContentListener*> mListeners;
    std::vector<ContentListener*> mTagListeners;
};
