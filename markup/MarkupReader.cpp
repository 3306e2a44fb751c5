#include "markup/MarkupReader.h"

#include "converter/CConv.h"
#include "converter/diagnostics.h"
#include "grammar.hpp"
#include "markup/scan_actions.h"

#include <cstring>
#include <iostream>

// The scanner's entry points (a reentrant scanner whose handle is a void*).
int hlxscanlex(HLXSTYPE* value, void* scanner);
int hlxscanlex_init_extra(ScanContext* extra, void** scanner);
int hlxscanlex_destroy(void* scanner);
void hlxscanrestart(FILE* input, void* scanner);
char* hlxscanget_text(void* scanner);
int hlxscanget_lineno(void* scanner);

MarkupReader::MarkupReader(CConv& conv) : mConv(conv), mScan(conv) {
    if (hlxscanlex_init_extra(&mScan, &mScanner) != 0) scan_fatal_error("out of memory");
}

MarkupReader::~MarkupReader() {
    if (mPending) delete mPendingValue;
    hlxscanlex_destroy(mScanner);
}

int MarkupReader::lineNumber() const {
    return hlxscanget_lineno(mScanner);
}

void MarkupReader::restart(FILE* input) {
    if (mPending) delete mPendingValue;
    mPending = false;
    hlxscanrestart(input, mScanner);
    mScan.atEndOfInput = false;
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

int MarkupReader::scanToken(HLXSTYPE* value) {
    ++mTokensRead;
    mScan.endedSheet = false;
    value->value = nullptr;
    return hlxscanlex(value, mScanner);
}

int MarkupReader::nextToken(HLXSTYPE* value, bool mayMerge) {
    int kind;
    if (mPending) {
        mPending = false;
        kind = mPendingKind;
        value->value = mPendingValue;
    } else {
        kind = scanToken(value);
    }
    mMergedToken = false;
    if (kind == TEXT && mayMerge && mLastKind == TEXT) absorbFollowingText(*value->value);
    mLastKind = kind;
    return kind;
}

// Appends the text of the tokens that follow; the first other token waits.
// Messages about the joined token name its first piece, as they would have
// had the pieces come one by one.
void MarkupReader::absorbFollowingText(TokenValue& text) {
    mMergedToken = true;
    mMergedText = hlxscanget_text(mScanner);
    mMergedLine = lineNumber();
    text.text.resize(std::strlen(text.text.c_str()));  // text ends at a zero byte
    mScan.mergeTarget = &text;
    HLXSTYPE next;
    int kind;
    while ((kind = scanToken(&next)) == TEXT) {}
    mScan.mergeTarget = nullptr;
    mPending = true;
    mPendingKind = kind;
    mPendingValue = next.value;
}

// The current token is the one last scanned, unless it was joined from
// pieces: no further token has been scanned since it was returned.
void MarkupReader::reportError(const char* message) {
    if (mMergedToken)
        diagnostics::parseError(message, mMergedText, mMergedLine);
    else
        diagnostics::parseError(message, mScan.endedSheet ? "" : hlxscanget_text(mScanner), lineNumber());
}

// ***  Document structure  ***

void MarkupReader::htmlStart() {
    mConv.startBodyIfNeeded();
    mScan.dropText = false;
}

void MarkupReader::htmlEnd() {
    mConv.endBody();
}

void MarkupReader::headStart() {
    mConv.startBodyIfNeeded();
}

void MarkupReader::endOfDocument() {
    mConv.endBodyIfStarted();
    mScan.dropText = true;
}

void MarkupReader::setTitle(std::unique_ptr<TokenValue> title) {
    mConv.page().setTitle(title->text.c_str());
    mConv.outline().setTitle(mConv.writer(), mConv.page().title());
}

// ***  Elements and text  ***

void MarkupReader::startTag(const std::string& name) {
    if (mConv.startBodyIfNeeded()) mScan.dropText = false;
    if (mConv.endsParagraph(name)) mConv.closeParagraph();
    mConv.pushFrame(name);
}

void MarkupReader::dispatchSingle(const std::string& name) {
    mConv.dispatchSingle(name);
}

void MarkupReader::dispatchOpen(const std::string& name) {
    mConv.dispatchOpen(name);
}

void MarkupReader::endTag(const std::string& open, const std::string& close) {
    if (open == close) return mConv.dispatchClose(open);
    diagnostics::mismatchedTags(open, close);
    mConv.dispatchClose(open);
    mConv.dispatchClose(close);
}

void MarkupReader::text(const std::string& text) {
    mConv._filter_text(text.data(), text.size());
}

// ***  Attributes  ***

void MarkupReader::store(const Attribute& attribute) {
    if (mInStyleSheet)
        mPendingDeclarations[attribute.name()] = attribute;
    else
        mConv.addAttribute(attribute);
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
    mSimpleSelector = StyleEntry();
    add_selector_part(mSimpleSelector, part);
}

void MarkupReader::addSelectorPart(const std::string& part) {
    add_selector_part(mSimpleSelector, part);
}

void MarkupReader::beginSelector() {
    mSelector = Selector{mSimpleSelector};
}

void MarkupReader::extendSelector() {
    mSelector.push_back(mSimpleSelector);
}

void MarkupReader::beginSelectorGroup() {
    mSelectorGroup = SelectorGroup{mSelector};
}

void MarkupReader::extendSelectorGroup() {
    mSelectorGroup.push_back(mSelector);
}

void MarkupReader::addStyleRule() {
    mConv.add_style_rule(mSelectorGroup, mPendingDeclarations);
    mPendingDeclarations.clear();
}

// Texts end at a zero byte, as character data does.
TokenValue* joinText(TokenValue* first, TokenValue* second) {
    first->text.resize(std::strlen(first->text.c_str()));
    first->text += second->text.c_str();
    delete second;
    return first;
}
