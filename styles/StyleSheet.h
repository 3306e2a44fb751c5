#pragma once
// The style family: the style rules of the current page, the cascade of
// their declarations and the element's style attribute for each element as
// it opens, and the result turned into the element's attributes and
// formatting properties.

#include "model/Attribute.h"
#include "model/CConv.h"
#include "styles/Cascade.h"
#include "styles/RuleMatcher.h"
#include "styles/StyleRules.h"

#include <map>
#include <string>
#include <vector>

class StyleSheet {
public:
    void add_style_rule(const SelectorGroup& group, const std::map<std::string, Attribute>& properties);
    // A page's body has ended: the next page starts without its rules.
    void clear() { mRules.clear(); }
    const StyleRules& rules() const { return mRules; }

    // The declared values for the element on top of the stack: those of the
    // rules it matches and of its style attribute. Valid until the next call.
    const CascadedStyle& cascade(const CConv& conv, const Declarations& styleAttribute);

private:
    StyleRules mRules;
    RuleMatcher mMatcher;
    std::vector<uint32_t> mMatched;
    CascadedStyle mCascaded;
};

// What the element's style changes before its handler runs: the
// presentational attributes it overrides (alignment, colours, widths,
// borders) and whether it is printed at all; false when it is not.
bool apply_style_to_attributes(CConv& conv, const CascadedStyle& style);
// Whether the element's style asks for a page break before it, or after it.
bool breaks_page_before(const CascadedStyle& style);
bool breaks_page_after(const CascadedStyle& style);
// Whether the element's style sets it as a block (display: block, list-item, table).
bool displays_as_block(const CascadedStyle& style);
// What it changes once the handler has opened the element: fonts, sizes and
// colours on the element's frame, written. parentSize: the font size around
// the element, which relative sizes scale. True when it changed any.
bool apply_style_fonts(CConv& conv, const CascadedStyle& style, double parentSize);
// The family code of a font face list ("Arial, Helvetica"), "ptm" when no name is known.
std::string fontFamilyCode(const std::string& familyList);
// The names of a font family list ("Verdana, 'Times New Roman'"), in lower
// case, in order.
std::vector<std::string> split_font_families(const std::string& text);
