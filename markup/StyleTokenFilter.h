#pragma once
// Stands between the scanner and the grammar and lets through only style
// rules and declarations the grammar can take. What it cannot read costs only
// itself, as in a browser: a rule without a selector, with a selector that
// cannot be read or with a dangling comma or combinator, a declaration
// without a value, a value without a declaration, a block left without
// declarations. A rule cut short by the end of an @media block or by an
// at-rule is dropped. A rule's tokens are held back until its first complete
// declaration, so that a rule that turns out empty is dropped whole; a style
// sheet that ends inside a rule ends the rule first.
//
// A rule whose selectors hold more than kMaxSelectorParts parts is dropped
// whole with a warning, so that what is held back stays bounded.
//
// Tokens outside style sheets and declaration blocks pass unchanged, and a
// sheet the grammar can take passes unchanged.

#include "markup/TokenValue.h"
#include "grammar.hpp"

#include <deque>
#include <vector>

class StyleTokenFilter {
public:
    struct Token {
        int kind;
        TokenValue* value;  // owned by the filter until handed out
    };

    static constexpr size_t kMaxSelectorParts = 4096;

    StyleTokenFilter() = default;
    ~StyleTokenFilter();
    StyleTokenFilter(const StyleTokenFilter&) = delete;
    StyleTokenFilter& operator=(const StyleTokenFilter&) = delete;

    // Whether a token of this kind would pass straight through.
    bool passes(int kind) const { return mPlace == Place::Content && mReady.empty() && !opensBlock(kind); }
    void take(Token token);
    bool hasReady() const { return !mReady.empty(); }
    Token next();

private:
    enum class Place {
        Content,         // outside style sheets and blocks
        RuleStart,       // in a sheet, before a rule's selector
        Selector,        // in a rule's selectors, after a part
        SkippedSelector, // in the selectors of a rule that is dropped
        SkippedBlock,    // in the block of a rule that is dropped
        Block,           // in a declaration block
        PropertyName,    // after a property name, waiting for its value
    };

    static bool opensBlock(int kind) { return kind == STYLE_START || kind == DECL_OPEN; }
    void takeInSheet(Token token);
    void takeInSelector(Token token);
    void takeInBlock(Token token);
    void endSheet(Token token);
    void endBlock();
    void skipSelector(Token token);
    void skipOversizeRule();
    void hold(Token token) { mHeld.push_back(token); }
    void release();
    void emit(Token token) { mReady.push_back(token); }
    void emit(int kind) { mReady.push_back({kind, nullptr}); }
    static void drop(Token token) { delete token.value; }
    void dropHeld();

    Place mPlace = Place::Content;
    bool mInSheet = false;
    bool mBlockReleased = false;  // the rule's held tokens have been handed out
    std::vector<Token> mHeld;     // selector and block opening of the current rule
    size_t mHeldParts = 0;        // selector parts among them
    // What joins the last part to the next one: SELECTOR_SPACE, a
    // combinator or SELECTOR_COMMA, or 0 while none came.
    int mJoin = 0;
    Token mName{0, nullptr};      // property name waiting for its value
    std::deque<Token> mReady;
};
