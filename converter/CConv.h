#pragma once
// The converter: one object for the whole run that owns all conversion state.
// The grammar drives it (push a frame, add attributes, dispatch the tag, hand
// over character data); handlers found by tag name write LaTeX.
//
// Two output channels keep document order between them: escaped character
// data collects in mTextBuffer, markup goes straight to the output stream.
// Every handler therefore starts with flushText().

#include "converter/TagFrame.h"
#include "converter/TagTable.h"
#include "fetching/SpiderTable.h"
#include "styles/Attribute.h"
#include "styles/StyleEntry.h"
#include "tables/TableState.h"
#include "tables/dimension_file.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct RgbColor {
    double red = 0, green = 0, blue = 0;
};

class CConv {
public:
    // Handlers take only the converter; a member function such as
    // &CConv::closeParagraph serves as one.
    using Handler = std::function<void(CConv&)>;
    using HandlerMap = TagTable<Handler>;
    using NameSet = TagNameSet;

    explicit CConv(std::ostream& out = std::cout);
    CConv(const CConv&) = delete;
    CConv& operator=(const CConv&) = delete;

    std::ostream& out() { return mOut; }
    // Writes straight to the output's buffer, without the stream's
    // formatting machinery: for the small pieces written for every element.
    void write(std::string_view text) { mOut.rdbuf()->sputn(text.data(), static_cast<std::streamsize>(text.size())); }
    void write(char c) { mOut.rdbuf()->sputc(c); }

    // ***  Element stack and dispatch  ***
    void pushFrame(const std::string& tag);
    void addAttribute(const Attribute& attribute);
    void dispatchSingle(const std::string& tag);
    void dispatchOpen(const std::string& tag);
    void dispatchClose(const std::string& tag);

    bool flushText();
    void startItemForStrayContent();
    bool getAttribute(const std::string& name, Attribute& out) const;
    bool findProperty(const std::string& key, Attribute& out) const;
    // The value findProperty would copy, or null; valid until the stack changes.
    const Attribute* nearestProperty(const std::string& key) const;
    void renameAttribute(const std::string& oldName, const std::string& newKey);
    void setProperty(const std::string& key, AttributeType at, const std::string& text);
    void setProperty(const std::string& key, AttributeType at, const std::string& text, double value);
    void setProperty(const std::string& key, AttributeType at, int32_t value, const std::string& text);
    bool removeFrame(const std::string& tag, const std::string& stopper);
    void resetStack();

    // ***  Text emission  ***
    void _filter_text(const char* text);
    void _filter_text(const char* text, size_t length);

    // ***  Document frame  ***
    void startBody();  // the start-of-body hook
    void endBody();
    void endDocument();
    // A run whose pages never started a body still needs the preamble and a
    // body group before anything else is written.
    void ensureDocumentStarted();
    // Reads the first colour name file of the list that opens into mColors,
    // writing a colour definition for each colour.
    void readColorTable(const std::vector<std::string>& paths);
    void setLinkColor(const std::string& value);
    // "[rgb]{r,g,b}", "{name}" or "" for a colour value as written in a page.
    std::string colorSpec(const std::string& value) const;

    // ***  Formatting state  ***
    void writeSeries(std::string_view name, bool force);
    void writeShape(std::string_view name, bool force);
    void writeFamily(std::string_view code, bool force);
    void writeColor(std::string_view color, bool force);
    bool writeAlign(std::string_view name, bool force);
    void emitSeries();
    void emitShape();
    void emitFamily();
    void emitSize();
    void emitColor();
    bool emitAlign();
    bool emitAlignDefault(const std::string& word, bool force);
    void noteAlignment();
    bool applyFormatting();
    int sizePosition() const;
    void stepSize(int steps);
    void setSizePosition(int position);
    void setSizePoints(double points);
    void addSizePoints(double points);
    void applyFontSizeValue(const std::string& value);
    void closeElements(const std::string& tag, const std::string& stopper, int count);
    void closeAllInline(const std::string& stopper);

    // ***  Element handlers: text and block markup  ***
    void closeParagraph();
    void close_links(const std::string& barrier, int count);
    void openParagraph();
    void closeParagraphTag();
    void lineBreak();
    void horizontalRule();
    void openCenter();
    void openDivision();
    void closeDivision();
    void openSpan();
    void closeSingle(const std::string& tag);
    void openBlockquote();
    void closeBlockquote();
    void openMulticol();
    void closeMulticol();
    void openHeading(int level);
    void closeHeading(int level);
    void applySizeAttribute();
    void openBaseFont();
    void closeBaseFont();
    void openFont();
    void openBigOrSmall(int steps);
    void openBold();
    void openItalic();
    void openTypewriter();
    void openPreformatted();
    void closePreformatted(const std::string& tag);
    void openBody();
    void closeBody();

    // ***  Element handlers: lists  ***
    void openUnorderedList();
    void closeUnorderedList();
    void openOrderedList();
    void closeOrderedList();
    void listItem();
    void openDefinitionList();
    void closeDefinitionList();
    void definitionTerm();
    void definitionDescription();

    // ***  Element handlers: form controls  ***
    void formInput();
    void optionMark();
    void openButton();
    void closeButton();
    void openTextArea();
    void closeTextArea();
    void openSelect();
    void closeSelect();

    // ***  Style application  ***
    // Copies the properties of the best matching style rule onto the top frame.
    void apply_style_rules();
    // Best score and properties of the entries for the frames from
    // AttributeStack[startFrame] down to the bottom; -1000000 when none matches.
    int match_style_rules(size_t startFrame, const std::vector<StyleEntry>& entries,
                          std::map<std::string, Attribute>& properties) const;
    // Turns the style properties of the top frame into formatting properties.
    void apply_style_properties();
    // The family code of a font face list ("Arial, Helvetica"), "ptm" when no name is known.
    std::string fontFamilyCode(const std::string& familyList) const;

    // ***  Table dimension file  ***
    bool openTableDimFile();
    void closeTableDimFile();

    // ***  Style rules  ***
    void add_style_rule(const SelectorGroup& chains, const std::map<std::string, Attribute>& properties);

    // Text of the top frame's tag names, top first (for reports and tests).
    std::vector<std::string> openTags() const;

    // ***  State  ***
    std::string mTextBuffer;
    std::string mTitle;
    NameSet mParagraphEndTags;
    NameSet mSpaceSkipTags;
    std::vector<TagFrame> AttributeStack;  // top of the stack is the back
    HandlerMap SingleTagHandlers;
    HandlerMap OpenTagHandlers;
    HandlerMap CloseTagHandlers;
    NameSet mSingleTagNames;
    bool mWhiteColorTables = true;
    bool mPreformatted = false;
    bool mListAwaitingItem = false;
    std::string mBasePrefix;
    std::string mBaseDirectory;
    std::string mBaseFile;
    bool mHyperlinks = true;
    bool mAllowFileFetch = false;
    bool mImages = true;
    bool mTables = true;
    bool mStyles = true;
    std::string mPaperWidth = "8.5in";
    std::string mPaperHeight = "11in";
    std::string mHMargin = "0.5in";
    std::string mVMargin = "0.5in";
    std::string mTempDir = "/var/tmp/";
    std::string mDataDir;
    unsigned mEnumDepth = 0;
    std::vector<std::string> mDefListStack;
    TableStateStack mTableStateStack;
    std::array<double, 10> mFontSizes{5, 7, 8, 9, 10, 12, 14.4, 17.28, 20.736, 24.8832};
    std::map<std::string, std::string> mFontFamilies;
    std::unordered_map<std::string, RgbColor> mColors;
    // Colour specifications already worked out, by colour value; emptied
    // whenever mColors changes.
    mutable std::unordered_map<std::string, std::string> mColorSpecs;
    SpiderTable mSpiderTable;
    bool mContinuationPage = false;
    std::string mPageLabel;
    std::string mLastAlign;
    std::string mLastColor;
    std::string mLastSeries;
    std::string mLastShape;
    std::string mLastFamily;
    double mLastSize = 0;
    bool mInlineTables = false;
    TableDimFile mTableDimFile;
    std::string mTableDimFileName;
    uint64_t mTableCounter = 0;
    StyleEntry mStyleRoot;

    // What closes the TeX group an element left open when its end never
    // came, by tag name; written at the end of the page body.
    HandlerMap mGroupClosers;

    // Whether the preamble has been written: a run writes it once, before
    // the first page body, even when the first page turned out empty.
    bool mPreambleWritten = false;

    // The body-started flag: set by the start-of-body hook, cleared by
    // whoever ends the body. Read by the scanner, the parser and the driver.
    bool mBodyStarted = false;

private:
    void fillTagNameSets();
    void fillFontFamilies();
    void registerHandlers();
    void registerTextHandlers();
    void registerListHandlers();
    void registerFormHandlers();
    void registerTableHandlers();
    void pushBaseFrame();
    void reportLeftoverFrames() const;
    void closeLeftoverGroups(const std::string& barrier);
    void writePreamble();
    void writePageSeparator();
    void writeBodyOpening();
    double currentSize() const;
    void restoreAfterClosing(const std::string& tag, int removed);
    void writeDeclaration(std::string& last, std::string_view name, bool force);
    void emitSeries(const Attribute* series);
    void emitShape(const Attribute* shape);
    void emitFamily(const Attribute* family);
    void emitSize(const Attribute* size);
    void emitColor(const Attribute* color);
    bool emitAlignDefault(const Attribute* align, std::string_view word, bool force);

    std::ostream& mOut;
};
