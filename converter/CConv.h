#pragma once
// The converter: one object for the whole run that owns all conversion state.
// The grammar drives it (push a frame, add attributes, dispatch the tag, hand
// over character data); handlers found by tag name write LaTeX.
//
// Two output channels keep document order between them: escaped character
// data collects in the writer's pending text, markup goes straight out. The
// dispatch writes the pending text before a handler runs, unless the
// element's row says otherwise.
//
// The state lives in parts: the writer, the run settings, the page context,
// the list state, the spider table and the style rules; the element stack
// with its formatting properties, the colour table and the values last
// written are the converter's own.

#include "converter/ColorTable.h"
#include "converter/ElementRow.h"
#include "converter/ElementStack.h"
#include "converter/FormattingState.h"
#include "converter/InlineGroups.h"
#include "converter/LatexWriter.h"
#include "converter/PageContext.h"
#include "converter/RunSettings.h"
#include "converter/TagFrame.h"
#include "converter/TagTable.h"
#include "elements/ListState.h"
#include "fetching/SpiderTable.h"
#include "outline/Outline.h"
#include "images/ImageCache.h"
#include "styles/Attribute.h"
#include "styles/StyleRules.h"
#include "tables/TableState.h"
#include "tables/dimension_file.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CConv {
public:
    explicit CConv(std::ostream& out = std::cout, RunSettings settings = {});
    CConv(const CConv&) = delete;
    CConv& operator=(const CConv&) = delete;

    // ***  Parts  ***
    LatexWriter& writer() { return mWriter; }
    const RunSettings& settings() const { return mSettings; }
    PageContext& page() { return mPage; }
    const PageContext& page() const { return mPage; }
    ListState& lists() { return mLists; }
    const ListState& lists() const { return mLists; }
    SpiderTable& spiderTable() { return mSpiderTable; }
    ColorTable& colors() { return mColors; }
    FormattingState& format() { return mFormat; }
    Outline& outline() { return mOutline; }
    InlineGroups& inlineGroups() { return mInlineGroups; }
    ImageCache& images() { return mImageCache; }
    TableStateStack& tableStates() { return mTableStateStack; }
    const TableStateStack& tableStates() const { return mTableStateStack; }
    TableDimFile& tableDimFile() { return mTableDimFile; }
    const ColorTable& colors() const { return mColors; }
    const StyleEntry& styleRoot() const { return mStyleRules.root(); }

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
    bool isSingleTag(std::string_view name) const { return mSingleTagNames.count(name) != 0; }
    bool endsParagraph(std::string_view name) const { return mParagraphEndTags.count(name) != 0; }
    bool skipsSpaceAfter(std::string_view name) const { return mSpaceSkipTags.count(name) != 0; }

    // ***  Element stack and dispatch  ***
    void pushFrame(const std::string& tag);
    void addAttribute(const Attribute& attribute);
    void addAttribute(Attribute&& attribute);
    void dispatchSingle(const std::string& tag);
    void dispatchOpen(const std::string& tag);
    void dispatchClose(const std::string& tag);

    // The open elements, bottom (the base frame) first.
    const std::vector<TagFrame>& frames() const { return mElements.frames(); }
    // The stack itself, for the table code, which moves the frames of rows
    // and cells and closes groups below the top.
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
    bool getAttribute(const std::string& name, Attribute& out) const;
    bool findProperty(const std::string& key, Attribute& out) const;
    // The value findProperty would copy, or null; valid until the stack changes.
    const Attribute* nearestProperty(const std::string& key) const { return mElements.nearest(key); }
    const Attribute* nearestProperty(Property property) const { return mElements.nearest(property); }
    void renameAttribute(const std::string& oldName, const std::string& newKey);
    void setProperty(const std::string& key, AttributeType at, const std::string& text);
    void setProperty(const std::string& key, AttributeType at, const std::string& text, double value);
    void setProperty(const std::string& key, AttributeType at, int32_t value, const std::string& text);

    // ***  Text  ***
    void _filter_text(const char* text);
    void _filter_text(const char* text, size_t length);
    bool flushText();
    bool isPreformatted() const { return mPreformatted; }
    void setPreformatted(bool preformatted) { mPreformatted = preformatted; }

    // ***  Document frame  ***
    // The start-of-body hook: the first start tag or character data of a
    // page starts its body. True when it did so now.
    bool startBodyIfNeeded();
    bool bodyStarted() const { return mBodyStarted; }
    // Ends the page body: what is left open is closed and reported.
    void endBody();
    void endBodyIfStarted();
    // A run whose pages never started a body still needs the preamble and a
    // body group before anything else is written.
    void ensureDocumentStarted();
    void endDocument();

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
    int sizePosition() const;
    void stepSize(int steps);
    void setSizePosition(int position);
    void setSizePoints(double points);
    void addSizePoints(double points);
    void applyFontSizeValue(const std::string& value);

    // ***  Closing elements  ***
    void closeElements(const std::string& tag, const std::string& stopper, int count);
    void closeAllInline(const std::string& stopper);
    // Ends an open implicit paragraph, as a block element's start tag does.
    void closeParagraph();
    void close_links(const std::string& barrier, int count);

    // ***  Style rules and their application  ***
    void add_style_rule(const SelectorGroup& chains, const std::map<std::string, Attribute>& properties);
    // Best score and properties of the entries for the frames from
    // frames()[startFrame] down to the bottom; -1000000 when none matches.
    int match_style_rules(size_t startFrame, const std::vector<StyleEntry>& entries,
                          std::map<std::string, Attribute>& properties) const;
    // Copies the properties of the best matching style rule onto the top frame.
    void apply_style_rules();
    // Turns the style properties of the top frame into formatting properties.
    void apply_style_properties();
    // The family code of a font face list ("Arial, Helvetica"), "ptm" when no name is known.
    std::string fontFamilyCode(const std::string& familyList) const;

    // ***  Table dimension file  ***
    bool openTableDimFile();
    void closeTableDimFile();
    const std::string& tableDimFileName() const { return mTableDimFileName; }

    // Content that arrives in a list before its first item (text, a form
    // control, a quotation mark) needs an item: an empty one is started,
    // outside the inline groups open around it. belowTop: the frame on top
    // is the element that brings the content.
    void startItemForStrayContent(bool belowTop = false);

private:
    // The font of the text written now, for the widths of table cells.
    TextFont textFont() const;

    // How a tag is handled: the handler and what pending text becomes first.
    struct TagHandler {
        Handler run;
        PendingText pending = PendingText::Flush;
    };
    using HandlerMap = TagTable<TagHandler>;

    void runHandler(const TagHandler& handler);
    void pushBaseFrame();
    void resetStack();
    void startBody();
    void reportLeftoverFrames() const;
    void closeLeftoverGroups(const std::string& barrier);
    void closeLeftoverDefinitionLists();
    void writePreamble();
    void writePageSeparator();
    void writeBodyOpening();
    double currentSize() const;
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
    SpiderTable mSpiderTable;
    StyleRules mStyleRules;

    // Elements: tag name sets and handlers, built from the families' rows.
    TagNameSet mParagraphEndTags;
    TagNameSet mSpaceSkipTags;
    TagNameSet mSingleTagNames;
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
    bool mBodyStarted = false;
    // Whether the preamble has been written: a run writes it once, before
    // the first page body, even when the first page turned out empty.
    bool mPreambleWritten = false;

    ColorTable mColors;
    FormattingState mFormat{mWriter, mLists};
    Outline mOutline;
    InlineGroups mInlineGroups;
    ImageCache mImageCache;


    TableStateStack mTableStateStack;
    TableDimFile mTableDimFile;
    std::string mTableDimFileName;
};
