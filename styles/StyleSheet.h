#pragma once
// The style family: the style rules of the current page, matched against the
// open elements, and style properties turned into formatting properties.

#include "model/Attribute.h"
#include "model/CConv.h"
#include "styles/StyleEntry.h"
#include "styles/StyleRules.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class StyleSheet {
public:
    void add_style_rule(const SelectorGroup& chains, const std::map<std::string, Attribute>& properties);
    // A new page body starts without rules.
    void clear() { mRules.clear(); }
    const StyleEntry& root() const { return mRules.root(); }

    // Copies the properties of the best matching style rule onto the top frame.
    void apply_style_rules(CConv& conv);
    // Best score and properties of the entries for the frames from
    // frames()[startFrame] down to the bottom; -1000000 when none matches.
    static int match_style_rules(const CConv& conv, size_t startFrame, const std::vector<StyleEntry>& entries,
                                 std::map<std::string, Attribute>& properties);

private:
    StyleRules mRules;
};

// Turns the style properties of the top frame into formatting properties.
void apply_style_properties(CConv& conv);
// The family code of a font face list ("Arial, Helvetica"), "ptm" when no name is known.
std::string fontFamilyCode(const std::string& familyList);
