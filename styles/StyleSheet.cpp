/*
 * Feeds the cascade for one element: the declarations of the matched rules first, then those of
 * its style attribute.
 */
#include "styles/StyleSheet.h"

void StyleSheet::add_style_rule(const SelectorGroup& group, const std::map<std::string, Attribute>& properties) {
    mRules.add(group, read_declarations(properties));
}

const CascadedStyle& StyleSheet::cascade(const CConv& conv, const Declarations& styleAttribute) {
    mCascaded.clear();
    if (!mRules.empty()) {
        mMatcher.match(mRules, conv.frames(), mMatched);
        // The matches come in no order, so each declaration is offered with its rule's specificity
        // and source order.
        for (uint32_t index : mMatched) {
            const StyleRules::Rule& rule = mRules.rule(index);
            for (const Declaration& declaration : mRules.declarations(rule))
                mCascaded.offer(declaration, false, rule.specificity, rule.order);
        }
    }
    for (const Declaration& declaration : styleAttribute) mCascaded.offer(declaration, true, 0, 0);
    return mCascaded;
}
