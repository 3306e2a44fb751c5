#pragma once
// Runs the scanner and the grammar over one input after another and turns the
// grammar's actions into calls on a sink. One reader serves the whole
// run: its flags and work areas carry over from one parse call and one page
// to the next.

#include "markup/ScanContext.h"
#include "markup/StyleTokenFilter.h"
#include "markup/SvgCollector.h"
#include "markup/TokenValue.h"
#include "model/Attribute.h"
#include "styles/Selector.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class MarkupSink;
struct RunSettings;

// One token read ahead and returned by the next scan; it owns its value
// until then.
class HeldToken {
public:
    HeldToken() = default;
    HeldToken(const HeldToken&) = delete;
    HeldToken& operator=(const HeldToken&) = delete;
    ~HeldToken() { drop(); }

    bool held() const { return mHeld; }
    void hold(int kind, TokenValue* value) {
        drop();
        mHeld = true;
        mKind = kind;
        mValue = value;
    }
    // The held token's kind, its value handed to the caller.
    int take(TokenValue*& value) {
        mHeld = false;
        value = mValue;
        mValue = nullptr;
        return mKind;
    }
    void drop() {
        if (mHeld) delete mValue;
        mHeld = false;
        mValue = nullptr;
    }

private:
    bool mHeld = false;
    int mKind = 0;
    TokenValue* mValue = nullptr;
};
union HLXSTYPE;

enum class ParseResult { Accepted, Failed, StackExhausted };

class MarkupReader {
public:
    MarkupReader(MarkupSink& sink, const RunSettings& settings);
    ~MarkupReader();
    MarkupReader(const MarkupReader&) = delete;
    MarkupReader& operator=(const MarkupReader&) = delete;

    // Continues with a new input; state, flags and line number stay.
    // httpCharset is the charset the page's HTTP header names, if any.
    void restart(FILE* input, std::string_view httpCharset = {});
    ParseResult parse();
    // Parses until the input is exhausted, calling the parser again after errors.
    void parseAll();
    bool atEndOfInput() const { return mScan.atEndOfInput && !mPending.held(); }
    int lineNumber() const;

    // ***  Called by the grammar  ***
    // The next token.
    int nextToken(HLXSTYPE* value);
    // The same, where mayMerge() tells whether the parser accepts text: then
    // text and the text that follows it are returned as one token with the
    // text of all its pieces. The grammar hands consecutive texts to the
    // sink unchanged either way. It is asked only when text comes.
    template <typename MayMerge>
    int nextToken(HLXSTYPE* value, MayMerge mayMerge) {
        int kind = nextToken(value);
        if (kind == kTextToken && mayMerge()) absorbFollowingText(value);
        return kind;
    }
    void reportError(const char* message);

    void htmlStart();
    void htmlEnd();
    void headStart();
    void endOfDocument();
    void setDropText(bool drop) { mScan.dropText = drop; }
    void setTitle(std::unique_ptr<TokenValue> title);

    void startTag(const std::string& name);
    void dispatchSingle(const std::string& name);
    void dispatchOpen(const std::string& name);
    void endTag(const std::string& open, const std::string& close);
    void text(const std::string& text);

    void storeFlag(const std::string& name);
    void storeNumber(const std::string& name, AttributeType type, std::unique_ptr<TokenValue> value);
    void storeText(const std::string& name, const std::string& text);

    void setInStyleSheet(bool inSheet) { mInStyleSheet = inSheet; }
    // Within a tag's style attribute.
    void setInStyleAttribute(bool inAttribute) { mInStyleAttribute = inAttribute; }
    void beginSimpleSelector(const std::string& part);
    void addSelectorPart(const std::string& part);
    void beginSelector();
    // combinator: ' ' descendant, '>' child, '+' a sibling ("+" or "~").
    void extendSelector(char combinator);
    void beginSelectorGroup();
    void extendSelectorGroup();
    void addStyleRule();

private:
    static const int kTextToken;

    // The scanner's next token, and the text of the token last scanned.
    int scanNext(HLXSTYPE* value);
    int scanMarkup(HLXSTYPE* value);
    // ***  Drawings written in the page (SvgCollector)  ***
    void beginDrawing();
    // The root's start tag has ended: the rest of the element is read.
    void readDrawing(int kind);
    // Whether the token is (part of) an end tag of svg where none is open:
    // it is dropped, as the grammar knows svg as a single tag.
    bool dropsStraySvgEnd(int kind, const TokenValue* value);
    void dispatchDrawing(const std::string& name);
    void removeDrawingFile();
    int selfCloseToken(HLXSTYPE* value);
    const char* scannedText() const;
    int scanToken(HLXSTYPE* value);
    void absorbFollowingText(HLXSTYPE* value);
    void noteCharset();
    void lateCharsetNotUsed(const std::string& label, std::string_view why);
    void store(Attribute&& attribute);
    void storeDeclaration(const Attribute& attribute);

    MarkupSink& mSink;
    ScanContext mScan;
    void* mScanner = nullptr;
    StyleTokenFilter mStyleFilter;
    unsigned long long mTokensRead = 0;
    // The token last scanned is a tag end taken with its tag.
    bool mTakenTagEnd = false;
    // The name of the paired element whose start tag is being read, and
    // the tokens still to come of an element that "/>" has ended.
    std::string mOpenedName;
    enum class SelfClose { None, EndTag, TagEnd };
    SelfClose mSelfClose = SelfClose::None;

    // The text and line that messages name when the current token was
    // joined from pieces: those of its first piece.
    bool mMergedToken = false;
    std::string mMergedText;
    int mMergedLine = 1;

    // A token scanned while looking for more text, returned next.
    HeldToken mPending;

    // Set once a declaration of the page's set after its first bytes that
    // cannot be used has been reported.
    bool mLateCharsetReported = false;

    // Set when preformatted text has begun and no text has come yet.
    bool mPreformattedStart = false;

    SvgCollector mSvg{mScan};
    // The file of the drawing whose start tag the grammar is taking, and
    // the line it starts on.
    std::string mDrawingFile;
    int mDrawingLine = 0;
    // The token that ended a drawing without belonging to it, returned next.
    HeldToken mHeld;
    bool mDroppingEndTag = false;

    // Work areas of the style-sheet rules.
    bool mInStyleSheet = false;
    bool mInStyleAttribute = false;
    static constexpr size_t kMaxDeclarations = 1000;
    std::map<std::string, Attribute> mPendingDeclarations;
    bool mDeclarationsCut = false;
    Compound mSimpleSelector;
    Selector mSelector;
    SelectorGroup mSelectorGroup;
};

// Value helpers for the grammar's actions.
inline std::unique_ptr<TokenValue> own(TokenValue* value) { return std::unique_ptr<TokenValue>(value); }
TokenValue* joinText(TokenValue* first, TokenValue* second);
