// Style rules matched against the open elements, and style properties turned
// into formatting properties.

#include "converter/CConv.h"
#include "converter/strings.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kNoMatch = -1000000;
constexpr int kExactMatch = 10;
constexpr int kLooseMatch = 5;

using PropertyMap = std::map<std::string, Attribute>;

// ***  Matching rules against frames  ***

// The selector of an open element: its tag name and the texts of its class
// and id attributes as written. The pointers refer into the frames, which
// stay untouched while a match runs.
struct ElementSelector {
    const std::string* tag;
    const std::string* klass;
    const std::string* id;
};

const std::string kNoText;

const std::string& attributeText(const TagFrame& frame, const std::string& name) {
    auto found = frame.attributes.find(name);
    return found == frame.attributes.end() ? kNoText : found->second.text();
}

std::vector<ElementSelector> elementSelectors(const std::vector<TagFrame>& frames, size_t count) {
    std::vector<ElementSelector> selectors;
    selectors.reserve(count);
    for (size_t i = 0; i < count; ++i)
        selectors.push_back({&frames[i].tag, &attributeText(frames[i], "class"),
                             &attributeText(frames[i], "id")});
    return selectors;
}

// One part of a selector pair: whether it rules out a match, and whether
// each side gives it.
struct PartComparison {
    bool conflict = false;
    int entryParts = 0;
    int elementParts = 0;

    void add(const std::string& entry, const std::string& element) {
        if (!entry.empty()) ++entryParts;
        if (!element.empty()) ++elementParts;
        if (!entry.empty() && !element.empty() && entry != element) conflict = true;
    }
};

// 10 when the selectors are equal; 5 when no part given on both sides
// differs and the entry gives fewer parts than the element; 0 otherwise.
int selectorScore(const StyleEntry& entry, const ElementSelector& element) {
    if (entry.tag == *element.tag && entry.klass == *element.klass && entry.id == *element.id)
        return kExactMatch;
    PartComparison parts;
    parts.add(entry.tag, *element.tag);
    parts.add(entry.klass, *element.klass);
    parts.add(entry.id, *element.id);
    if (!parts.conflict && parts.entryParts < parts.elementParts) return kLooseMatch;
    return 0;
}

struct RuleMatch {
    int score = kNoMatch;
    const PropertyMap* properties = nullptr;  // into the rule tree; null for none
};

// best[j] is the result of matching the entries against the frames from j
// down to 0, for every j up to top. Computing all of them at once lets the
// entries with parents look up "the frames below frame j" as best[j - 1] of
// their parents, so that every entry of the rule tree is matched once per
// frame instead of once per combination of enclosing frames.
//
// Ties: the walk from the top replaces a result only by a greater score, so
// between frames the one nearer the top wins, and between entries the
// earlier one. Going upwards, a candidate therefore replaces an equal score
// of a lower frame, and a later entry never replaces an equal earlier one.
std::vector<RuleMatch> bestMatches(const std::vector<ElementSelector>& frames, size_t top,
                                   const std::vector<StyleEntry>& entries) {
    std::vector<RuleMatch> best(top + 1);
    for (const auto& entry : entries) {
        const bool chained = !entry.parents().empty();
        std::vector<RuleMatch> below;
        if (chained && top > 0) below = bestMatches(frames, top - 1, entry.parents());
        RuleMatch running;
        for (size_t j = 0; j <= top; ++j) {
            int score = selectorScore(entry, frames[j]);
            if (score > 0) {
                RuleMatch candidate{score, &entry.properties};
                if (chained && j == 0) candidate = {score + kNoMatch, nullptr};
                else if (chained) candidate = {score + below[j - 1].score, below[j - 1].properties};
                if (candidate.score >= running.score) running = candidate;
            }
            if (running.score > best[j].score) best[j] = running;
        }
    }
    return best;
}

// The best result for the frames from startFrame down to the bottom; no
// match when startFrame lies outside the stack.
RuleMatch bestMatch(const std::vector<TagFrame>& stack, size_t startFrame,
                    const std::vector<StyleEntry>& entries) {
    if (startFrame >= stack.size() || entries.empty()) return {};
    auto frames = elementSelectors(stack, startFrame + 1);
    return bestMatches(frames, startFrame, entries)[startFrame];
}

}  // namespace

void CConv::apply_style_rules() {
    if (mElements.empty()) return;
    RuleMatch match = bestMatch(frames(), mElements.size() - 1, mStyleRoot.parents());
    if (match.score <= 0 || !match.properties) return;
    for (const auto& [name, property] : *match.properties) addAttribute(property);
}

int CConv::match_style_rules(size_t startFrame, const std::vector<StyleEntry>& entries,
                             std::map<std::string, Attribute>& properties) const {
    RuleMatch match = bestMatch(frames(), startFrame, entries);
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

void CConv::apply_style_properties() {
    if (mElements.empty()) return;
    // Pointers into the top frame's map: the setters below add other keys,
    // which leaves them valid.
    auto property = [this](const std::string& name) -> const Attribute* {
        const auto& attributes = mElements.top().attributes;
        auto found = attributes.find(name);
        return found == attributes.end() ? nullptr : &found->second;
    };

    if (const Attribute* align = property("text-align"))
        setProperty("@@@par_align", STRING_TYPE, align->text());

    int shape = shapeCode(property("font-style"), property("font-variant"));
    if (shape >= 0) setProperty("@@@font_shape", INT_TYPE, shape, "");

    if (const Attribute* weight = property("font-weight")) {
        if (weight->text() == "bold" || weight->text() == "bolder")
            setProperty("@@@font_series", INT_TYPE, 1, "1");
        else if (weight->text() == "normal")
            setProperty("@@@font_series", INT_TYPE, 0, "0");
    }

    if (const Attribute* size = property("font-size"); size && size->type() == STRING_TYPE)
        applyFontSizeValue(size->text());

    if (const Attribute* family = property("font-family")) {
        setProperty("@@@font_name", STRING_TYPE, fontFamilyCode(family->text()));
        emitFamily();
    }

    renameAttribute("color", "@@@font_color");
}

// The family code of the first name of the list that the font table knows;
// Times when it knows none.
std::string CConv::fontFamilyCode(const std::string& familyList) const {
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
