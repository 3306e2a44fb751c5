// Style rules matched against the open elements, and style properties turned
// into formatting properties.

#include "styles/StyleSheet.h"
#include "support/strings.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

void StyleSheet::add_style_rule(const SelectorGroup& chains,
                                const std::map<std::string, Attribute>& properties) {
    mRules.add(chains, properties);
}

void StyleSheet::apply_style_rules(CConv& conv) {
    RuleMatch match = mRules.bestForTop(conv.frames());
    if (match.score <= 0 || !match.properties) return;
    for (const auto& [name, property] : *match.properties) conv.addAttribute(property);
}

int StyleSheet::match_style_rules(const CConv& conv, size_t startFrame, const std::vector<StyleEntry>& entries,
                                  std::map<std::string, Attribute>& properties) {
    RuleMatch match = StyleRules::bestFrom(conv.frames(), startFrame, entries);
    if (match.properties) properties = *match.properties;
    else properties.clear();
    return match.score;
}

// ***  Style properties to formatting properties  ***

namespace {

// The font shape code of font-style and font-variant; -1 when they give none.
int shapeCode(const Attribute* style, const Attribute* variant) {
    int code = -1;
    if (style) {
        if (style->text() == "normal") code = 0;
        else if (style->text() == "italic") code = 1;
        else if (style->text() == "oblique") code = 2;
    }
    if (variant && variant->text() == "small-caps") code = code < 0 ? 4 : code + 4;
    return code;
}


}  // namespace

void apply_style_properties(CConv& conv) {
    if (conv.frames().empty()) return;
    // Pointers into the top frame's map: the setters below add other keys,
    // which leaves them valid.
    auto property = [&conv](const std::string& name) { return conv.ownAttribute(name); };

    if (const Attribute* align = property("text-align"))
        conv.setProperty(Property::ParAlign, STRING_TYPE, align->text());

    int shape = shapeCode(property("font-style"), property("font-variant"));
    if (shape >= 0) conv.setProperty(Property::FontShape, INT_TYPE, shape, "");

    if (const Attribute* weight = property("font-weight")) {
        if (weight->text() == "bold" || weight->text() == "bolder")
            conv.setProperty(Property::FontSeries, INT_TYPE, 1, "1");
        else if (weight->text() == "normal")
            conv.setProperty(Property::FontSeries, INT_TYPE, 0, "0");
    }

    if (const Attribute* size = property("font-size"); size && size->type() == STRING_TYPE)
        conv.applyFontSizeValue(size->text());

    if (const Attribute* family = property("font-family")) {
        conv.setProperty(Property::FontName, STRING_TYPE, fontFamilyCode(family->text()));
        conv.emitFamily();
    }

    conv.renameAttribute("color", Property::FontColor);
}

// The family code of the first name of the list that the font table knows;
// Times when it knows none.
std::string fontFamilyCode(const std::string& familyList) {
    static const std::map<std::string, std::string> kFontFamilies = {
        {"avantgarde", "pag"}, {"avant garde", "pag"}, {"bookman", "pbk"},
        {"courier", "pcr"}, {"courier new", "pcr"}, {"fixed", "pcr"},
        {"helvetica", "phv"}, {"arial", "phv"}, {"verdana", "phv"},
        {"sansserif", "phv"}, {"sans serif", "phv"},
        {"newcenturyschoolbook", "pnc"}, {"new century schoolbook", "pnc"},
        {"palatino", "ppl"},
        {"times", "ptm"}, {"roman", "ptm"}, {"times roman", "ptm"}, {"times new roman", "ptm"},
        {"zapfchancery", "pzc"}};
    for (const auto& name : split_font_families(familyList)) {
        auto found = kFontFamilies.find(name);
        if (found != kFontFamilies.end()) return found->second;
    }
    return "ptm";
}

// Letters and digits are kept in lower case, white space as written; commas
// separate names; quotes, hyphens and everything else are dropped. A name
// made only of white space ends up as an empty name.
std::vector<std::string> split_font_families(const std::string& text) {
    std::vector<std::string> names;
    std::string current;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte)) {
            current += static_cast<char>(std::tolower(byte));
        } else if (std::isspace(byte)) {
            current += c;
        } else if (c == ',' && !current.empty()) {
            names.push_back(trimBlanks(current));
            current.clear();
        }
    }
    if (!current.empty()) names.push_back(trimBlanks(current));
    return names;
}
