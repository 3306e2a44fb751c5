/*
 * Sorts tokens one at a time with a state machine: take() hands each token to the handler for the
 * current mPlace, which queues it, holds it back or discards it. Selector tokens and the block's
 * opening gather in mHeld and a property name in mName, until a non-empty value arrives and they
 * move to mReady ahead of it. One token can thus make many ready or none, so hasReady() has to be
 * asked before next() is called.
 */
#include "markup/StyleTokenFilter.h"

#include "support/diagnostics.h"

namespace {
constexpr int kEndOfInput = 0;
}

StyleTokenFilter::~StyleTokenFilter() {
    dropHeld();
    for (Token token : mReady) drop(token);
}

// mReady must not be empty. The token's value passes to the caller, and the filter no longer frees
// it.
StyleTokenFilter::Token StyleTokenFilter::next() {
    Token token = mReady.front();
    mReady.pop_front();
    return token;
}

void StyleTokenFilter::take(Token token) {
    switch (mPlace) {
    case Place::Content:
        if (token.kind == STYLE_START) {
            mInSheet = true;
            mPlace = Place::RuleStart;
            emit(token);
        } else if (token.kind == DECL_OPEN) {  // an inline style
            hold(token);
            mBlockReleased = false;
            mPlace = Place::Block;
        } else {
            emit(token);
        }
        return;
    case Place::RuleStart:
    case Place::SkippedSelector:
    case Place::SkippedBlock:
        return takeInSheet(token);
    case Place::Selector:
        return takeInSelector(token);
    case Place::Block:
    case Place::PropertyName:
        return takeInBlock(token);
    }
}

// Between rules, and in a rule that is dropped.
void StyleTokenFilter::takeInSheet(Token token) {
    if (token.kind == STYLE_END || token.kind == kEndOfInput) return endSheet(token);
    if (mPlace == Place::SkippedSelector) {
        if (token.kind == DECL_OPEN) mPlace = Place::SkippedBlock;
        if (token.kind == RULE_BOUNDARY) mPlace = Place::RuleStart;
        return drop(token);
    }
    if (mPlace == Place::SkippedBlock) {
        if (token.kind == DECL_CLOSE) mPlace = Place::RuleStart;
        return drop(token);
    }
    switch (token.kind) {
    case SELECTOR_PART:
        hold(token);
        mHeldParts = 1;
        // A rule dropped earlier may have left a join behind, as "h1, {" leaves SELECTOR_COMMA,
        // which would otherwise be put before this rule's second part.
        mJoin = 0;
        mPlace = Place::Selector;
        return;
    case DECL_OPEN:  // a block without a selector
        mPlace = Place::SkippedBlock;
        return drop(token);
    case SELECTOR_COMMA:
    case SELECTOR_CHILD:
    case SELECTOR_SIBLING:
    case SELECTOR_BAD:
        return skipSelector(token);
    default:  // spaces and boundaries before a selector
        return drop(token);
    }
}

// A space is held only when a part follows it; a combinator or comma takes
// the place of the spaces around it.
void StyleTokenFilter::takeInSelector(Token token) {
    // In "a > b" the first space sets mJoin to SELECTOR_SPACE, ">" replaces it, the second space
    // changes nothing, and b is held after the combinator. In "a > > b" the second ">" finds a
    // combinator already waiting, so the rule is skipped.
    bool joinable = mJoin == 0 || mJoin == SELECTOR_SPACE;
    switch (token.kind) {
    case SELECTOR_PART:
        if (mJoin) hold({mJoin, nullptr});
        hold(token);
        mJoin = 0;
        // The part is held before it is counted, so dropHeld() frees it too: 4096 parts pass, the
        // 4097th drops the rule.
        if (++mHeldParts > kMaxSelectorParts) skipOversizeRule();
        return;
    case SELECTOR_SPACE:
        if (!mJoin) mJoin = SELECTOR_SPACE;
        return;
    case SELECTOR_COMMA:
    case SELECTOR_CHILD:
    case SELECTOR_SIBLING:
        if (!joinable) return skipSelector(token);
        mJoin = token.kind;
        return;
    case DECL_OPEN:
        if (!joinable) {  // a selector that ends in a comma or combinator
            dropHeld();
            mPlace = Place::SkippedBlock;
            return drop(token);
        }
        hold(token);
        mBlockReleased = false;
        mPlace = Place::Block;
        return;
    case RULE_BOUNDARY:
        dropHeld();
        mPlace = Place::RuleStart;
        return drop(token);
    case STYLE_END:
    case kEndOfInput:
        return endSheet(token);
    default:
        return skipSelector(token);
    }
}

void StyleTokenFilter::takeInBlock(Token token) {
    if (mPlace == Place::PropertyName) {
        bool value = token.kind == STRING_VALUE && !token.value->text.empty();
        if (value) {
            release();
            emit(mName);
            emit(token);
        } else {
            drop(mName);
        }
        // Whether emitted or deleted, the name's value is no longer the filter's to free; left in
        // mName, it would be deleted again by dropHeld().
        mName = {0, nullptr};
        mPlace = Place::Block;
        if (value) return;
        // An empty value ends here with its name. A token of another kind goes on to the switch,
        // as it may be the next name or the block's end.
        if (token.kind == STRING_VALUE) return drop(token);
    }
    switch (token.kind) {
    case ATTR_NAME_EQ:
        mName = token;
        mPlace = Place::PropertyName;
        return;
    case DECL_CLOSE:
        if (mBlockReleased) emit(token);
        else drop(token);
        return endBlock();
    case STYLE_END:
    case kEndOfInput:
        // The grammar has already been given the opening, so it gets a closing that the input
        // never brought.
        if (mBlockReleased) emit(DECL_CLOSE);
        endBlock();
        return mInSheet ? endSheet(token) : emit(token);
    default:
        return drop(token);
    }
}

void StyleTokenFilter::endSheet(Token token) {
    dropHeld();
    mInSheet = false;
    mPlace = Place::Content;
    emit(token);
}

void StyleTokenFilter::endBlock() {
    dropHeld();
    mBlockReleased = false;
    mPlace = mInSheet ? Place::RuleStart : Place::Content;
}

void StyleTokenFilter::skipSelector(Token token) {
    drop(token);
    dropHeld();
    mPlace = Place::SkippedSelector;
}

void StyleTokenFilter::skipOversizeRule() {
    dropHeld();
    mPlace = Place::SkippedSelector;
    diagnostics::styleRulesDropped();
}

void StyleTokenFilter::release() {
    for (Token token : mHeld) emit(token);
    mHeld.clear();
    mHeldParts = 0;
    mBlockReleased = true;
}

void StyleTokenFilter::dropHeld() {
    for (Token token : mHeld) drop(token);
    mHeld.clear();
    mHeldParts = 0;
    drop(mName);
    mName = {0, nullptr};
}
