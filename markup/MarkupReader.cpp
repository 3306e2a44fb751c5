#include "markup/MarkupReader.h"

#include "markup/MarkupSink.h"
#include "support/diagnostics.h"
#include "support/strings.h"
#include "grammar.hpp"
#include "markup/scan_actions.h"
#include "markup/unicode_text.h"
#include "markup/charsets.h"
#include "support/utf8.h"
#include "model/TagFrame.h"

#include <cstring>
#include <iostream>
#include <unistd.h>

// The scanner's entry points (a reentrant scanner whose handle is a void*).
int hlxscanlex(HLXSTYPE* value, void* scanner);
int hlxscanlex_init_extra(ScanContext* extra, void** scanner);
int hlxscanlex_destroy(void* scanner);
void hlxscanrestart(FILE* input, void* scanner);
char* hlxscanget_text(void* scanner);
int hlxscanget_lineno(void* scanner);

MarkupReader::MarkupReader(MarkupSink& sink, const RunSettings& settings)
    : mSink(sink), mScan(sink, settings) {
    if (hlxscanlex_init_extra(&mScan, &mScanner) != 0) scan_fatal_error("out of memory");
}

MarkupReader::~MarkupReader() {
    removeDrawingFile();
    hlxscanlex_destroy(mScanner);
}

int MarkupReader::lineNumber() const {
    return hlxscanget_lineno(mScanner);
}

void MarkupReader::restart(FILE* input, std::string_view httpCharset) {
    mPending.drop();
    mHeld.drop();
    mDroppingEndTag = false;
    mScan.tagEndTaken = false;
    mScan.page.start(input, httpCharset, mScan.settings.utf8);
    hlxscanrestart(input, mScanner);
    mScan.atEndOfInput = false;
    mScan.linkedSheets.clear();
    mScan.linkedSheetLimitReported = false;
    mScan.utf8 = mScan.page.readsUtf8();
    mLateCharsetReported = false;
}

ParseResult MarkupReader::parse() {
    switch (hlxparse(*this)) {
    case 0: return ParseResult::Accepted;
    case 2: return ParseResult::StackExhausted;
    default: return ParseResult::Failed;
    }
}

void MarkupReader::parseAll() {
    for (;;) {
        unsigned long long before = mTokensRead;
        parse();
        if (atEndOfInput() || mTokensRead == before) return;
    }
}

int MarkupReader::scanNext(HLXSTYPE* value) {
    if (mHeld.held()) return mHeld.take(value->value);
    for (;;) {
        const int kind = scanMarkup(value);
        if (mSvg.active()) {
            if (mSvg.seeRootTag(kind, value->value)) readDrawing(kind);
            return kind;
        }
        if (kind == SINGLE_TAG && value->value->name == "svg") {
            beginDrawing();
            return kind;
        }
        if (!dropsStraySvgEnd(kind, value->value)) return kind;
        delete value->value;
        value->value = nullptr;
    }
}

int MarkupReader::scanMarkup(HLXSTYPE* value) {
    if (mSelfClose != SelfClose::None) return selfCloseToken(value);
    mTakenTagEnd = mScan.tagEndTaken;
    if (mScan.tagEndTaken) {
        mScan.tagEndTaken = false;
        mOpenedName.clear();
        return TAG_END;
    }
    mScan.selfClosed = false;
    const int kind = hlxscanlex(value, mScanner);
    if (kind == OPEN_TAG) {
        mOpenedName = value->value->name;
    } else if (kind == TAG_END) {
        if (mScan.selfClosed && !mOpenedName.empty() && !mScan.inPicture) mSelfClose = SelfClose::EndTag;
        else mOpenedName.clear();
    } else if (kind == SINGLE_TAG || kind == CLOSE_TAG || kind == HTML_START || kind == HEAD_START ||
               kind == TITLE_START) {
        mOpenedName.clear();
    }
    return kind;
}

// An element whose start tag ends in "/>" (XHTML, SVG) ends there: its end
// tag and that tag's end follow.
int MarkupReader::selfCloseToken(HLXSTYPE* value) {
    mTakenTagEnd = false;
    if (mSelfClose == SelfClose::TagEnd) {
        mSelfClose = SelfClose::None;
        return TAG_END;
    }
    mSelfClose = SelfClose::TagEnd;
    const std::string slashName = "/" + mOpenedName;
    mOpenedName.clear();
    value->value = end_tag(mScan, slashName.c_str(), static_cast<int>(slashName.size()));
    return value->value->name.front() == '/' ? SINGLE_TAG : CLOSE_TAG;
}

// ***  Drawings written in the page  ***

void MarkupReader::beginDrawing() {
    removeDrawingFile();
    mDrawingLine = lineNumber();
    mSvg.begin(mDrawingLine);
}

// Reads the tokens of the element up to its end; the first token that is
// not the drawing's waits for the next scan.
void MarkupReader::readDrawing(int kind) {
    if (kind != 0 && mSvg.hasOpenElements()) {
        mScan.inPicture = true;
        for (;;) {
            HLXSTYPE next;
            next.value = nullptr;
            const int nextKind = scanMarkup(&next);
            const SvgCollector::Step step = mSvg.take(nextKind, next.value);
            if (step == SvgCollector::Step::EndedBefore) {
                mHeld.hold(nextKind, next.value);
                break;
            }
            delete next.value;
            if (step == SvgCollector::Step::Ended) break;
        }
        mScan.inPicture = false;
        mOpenedName.clear();
    }
    mDrawingFile = mSvg.finish();
    // Input that ends inside the start tag leaves no element to draw.
    if (kind == 0) removeDrawingFile();
}

bool MarkupReader::dropsStraySvgEnd(int kind, const TokenValue* value) {
    if (mDroppingEndTag) {
        mDroppingEndTag = kind != TAG_END && kind != 0;
        return kind != 0;
    }
    mDroppingEndTag = kind == CLOSE_TAG && value->name == "svg";
    return mDroppingEndTag;
}

// The drawing's file and line go on the element's frame for its handler;
// the file is gone once the handler has drawn it.
void MarkupReader::dispatchDrawing(const std::string& name) {
    if (!mDrawingFile.empty()) {
        mSink.attribute(Attribute(kPictureDocumentKey, STRING_TYPE, mDrawingFile));
        mSink.attribute(Attribute(kPictureLineKey, INT_TYPE, mDrawingLine, std::to_string(mDrawingLine)));
    }
    mSink.singleTag(name);
    removeDrawingFile();
}

void MarkupReader::removeDrawingFile() {
    if (!mDrawingFile.empty()) ::unlink(mDrawingFile.c_str());
    mDrawingFile.clear();
}

int MarkupReader::scanToken(HLXSTYPE* value) {
    while (!mStyleFilter.hasReady()) {
        ++mTokensRead;
        mScan.endedSheet = false;
        value->value = nullptr;
        int kind = scanNext(value);
        if (mStyleFilter.passes(kind)) return kind;
        mStyleFilter.take({kind, value->value});
    }
    StyleTokenFilter::Token token = mStyleFilter.next();
    value->value = token.value;
    return token.kind;
}

const int MarkupReader::kTextToken = TEXT;

int MarkupReader::nextToken(HLXSTYPE* value) {
    int kind;
    if (mPending.held()) {
        kind = mPending.take(value->value);
    } else {
        kind = scanToken(value);
    }
    mMergedToken = false;
    return kind;
}

// Appends the text of the tokens that follow; the first other token waits.
// Messages about the joined token name its first piece, as they would have
// had the pieces come one by one.
void MarkupReader::absorbFollowingText(HLXSTYPE* value) {
    TokenValue& text = *value->value;
    mMergedToken = true;
    mMergedText = hlxscanget_text(mScanner);
    mMergedLine = lineNumber();
    text.text.resize(std::strlen(text.text.c_str()));  // text ends at a zero byte
    mScan.mergeTarget = &text;
    HLXSTYPE next;
    int kind;
    while ((kind = scanToken(&next)) == TEXT) {}
    mScan.mergeTarget = nullptr;
    mPending.hold(kind, next.value);
}

const char* MarkupReader::scannedText() const {
    if (mScan.endedSheet) return "";
    if (mTakenTagEnd) return ">";
    return hlxscanget_text(mScanner);
}

// The current token is the one last scanned, unless it was joined from
// pieces: no further token has been scanned since it was returned.
void MarkupReader::reportError(const char* message) {
    // A page may end with elements still open (no end tags, no
    // "</body></html>"): that is no fault of the page. An empty one is.
    if (mScan.atEndOfInput && !mMergedToken && mSink.bodyStarted()) return;
    if (mMergedToken)
        diagnostics::parseError(message, mMergedText, mMergedLine);
    else
        diagnostics::parseError(message, scannedText(), lineNumber());
}

// ***  Document structure  ***

void MarkupReader::htmlStart() {
    mSink.startBodyIfNeeded();
    mScan.dropText = false;
}

void MarkupReader::htmlEnd() {
    mSink.endBody();
}

void MarkupReader::headStart() {
    mSink.startBodyIfNeeded();
}

void MarkupReader::endOfDocument() {
    mSink.endOfInput();
    mScan.dropText = true;
}

// The title's text is in the page's reading: UTF-8, or ISO 8859-1 bytes.
void MarkupReader::setTitle(std::unique_ptr<TokenValue> title) {
    const std::string_view text = title->text.c_str();
    mSink.title(mScan.utf8 ? std::string(text) : latin1_as_utf8(text));
}

// ***  Elements and text  ***

void MarkupReader::startTag(const std::string& name) {
    mInStyleAttribute = false;
    if (mSink.startBodyIfNeeded()) mScan.dropText = false;
    mSink.startTag(name);
}

void MarkupReader::dispatchSingle(const std::string& name) {
    if (std::string_view(name) == std::string_view("meta")) noteCharset();
    if (name == "svg") return dispatchDrawing(name);
    mSink.singleTag(name);
}

// A meta element that names the page's character set. The decoder has
// chosen the set from the page's first bytes; a declaration after them can
// still switch between ISO 8859-1 and UTF-8, which need no conversion.
void MarkupReader::noteCharset() {
    std::string label;
    const Attribute* content = nullptr;
    if (const Attribute* value = mSink.tagAttribute("charset")) {
        label = value->text();
    } else if (const Attribute* equiv = mSink.tagAttribute("http-equiv");
               equiv && lowerCase(trimBlanks(equiv->text())) == "content-type" && (content = mSink.tagAttribute("content"))) {
        label = charset_of_content_type(content->text());
    }
    if (label.empty() || !mScan.page.acceptsLateDeclaration()) return;
    switch (charset_named(label).reading) {
    case CharsetReading::Latin1: mScan.utf8 = false; return;
    case CharsetReading::Utf8: mScan.utf8 = true; return;
    case CharsetReading::Converted: return lateCharsetNotUsed(label, "declared too late");
    case CharsetReading::Unknown: return lateCharsetNotUsed(label, "unknown");
    }
}

// Once a page: a page may repeat its declaration many times, and one in its
// first bytes has been reported with them.
void MarkupReader::lateCharsetNotUsed(const std::string& label, std::string_view why) {
    if (mLateCharsetReported || mScan.page.reported(label)) return;
    mLateCharsetReported = true;
    diagnostics::charsetNotUsed(printable_label(label), why, mScan.utf8 ? "UTF-8" : "ISO 8859-1");
}

void MarkupReader::dispatchOpen(const std::string& name) {
    bool preformatted = mSink.isPreformatted();
    mSink.openTag(name);
    if (!preformatted && mSink.isPreformatted()) mPreformattedStart = true;
}

void MarkupReader::endTag(const std::string& open, const std::string& close) {
    mPreformattedStart = false;
    if (open == close) return mSink.closeTag(open);
    diagnostics::mismatchedTags(open, close);
    mSink.closeTag(open);
    mSink.closeTag(close);
}

// Preformatted text starts on a line of its own: text on the line of its
// start tag is set as if it began on the next line.
void MarkupReader::text(const std::string& text) {
    if (mPreformattedStart) {
        mPreformattedStart = false;
        if (mSink.isPreformatted() && text[0] != '\n' && text[0] != '\r') mSink.text("\n");
    }
    if (mScan.utf8)
        filter_utf8_text(mSink, text);
    else
        mSink.text(text);
}

// ***  Attributes  ***

void MarkupReader::store(Attribute&& attribute) {
    if (mInStyleSheet)
        storeDeclaration(attribute);
    else if (mInStyleAttribute)
        mSink.styleDeclaration(std::move(attribute));
    else
        mSink.attribute(std::move(attribute));
}

// A block keeps at most kMaxDeclarations properties; further names are
// dropped with one warning.
void MarkupReader::storeDeclaration(const Attribute& attribute) {
    auto found = mPendingDeclarations.find(attribute.name());
    if (found != mPendingDeclarations.end()) {
        found->second = attribute;
    } else if (mPendingDeclarations.size() < kMaxDeclarations) {
        mPendingDeclarations.emplace(attribute.name(), attribute);
    } else if (!mDeclarationsCut) {
        mDeclarationsCut = true;
        diagnostics::styleRulesDropped();
    }
}

void MarkupReader::storeFlag(const std::string& name) {
    store(Attribute(name, INT_TYPE, 1, "1"));
}

void MarkupReader::storeNumber(const std::string& name, AttributeType type,
                               std::unique_ptr<TokenValue> value) {
    store(Attribute(name, type, value->number, value->text));
}

void MarkupReader::storeText(const std::string& name, const std::string& text) {
    store(Attribute(name, STRING_TYPE, text));
}

// ***  Style rules  ***

void MarkupReader::beginSimpleSelector(const std::string& part) {
    mSimpleSelector = Compound();
    add_selector_part(mSimpleSelector, part);
}

void MarkupReader::addSelectorPart(const std::string& part) {
    add_selector_part(mSimpleSelector, part);
}

void MarkupReader::beginSelector() {
    mSelector = Selector{{mSimpleSelector}};
}

void MarkupReader::extendSelector(char combinator) {
    mSimpleSelector.combinator = combinator;
    mSelector.compounds.push_back(mSimpleSelector);
}

void MarkupReader::beginSelectorGroup() {
    mSelectorGroup = SelectorGroup{mSelector};
}

void MarkupReader::extendSelectorGroup() {
    mSelectorGroup.push_back(mSelector);
}

void MarkupReader::addStyleRule() {
    mSink.styleRule(mSelectorGroup, mPendingDeclarations);
    mPendingDeclarations.clear();
    mDeclarationsCut = false;
}

// Texts end at a zero byte, as character data does.
TokenValue* joinText(TokenValue* first, TokenValue* second) {
    first->text.resize(std::strlen(first->text.c_str()));
    first->text += second->text.c_str();
    delete second;
    return first;
}
