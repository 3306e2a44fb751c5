/*
 * Settles which value each property of an element gets. read_declarations first turns a parsed
 * block into single declarations, taking off the importance and adding the longhands that its
 * shorthands imply. CascadedStyle::offer then packs importance, origin, specificity and source
 * order into one number and keeps the declaration with the greatest for each property, so
 * candidates may come in any order; get reads the winner. Entries only point at the names and
 * values offered, so those declarations must stay in place until the style is cleared or dropped.
 */
#include "styles/Cascade.h"

#include "support/strings.h"

#include <algorithm>
#include <array>
#include <cctype>

// ***  The cascade  ***

const std::string* CascadedStyle::get(std::string_view name) const {
    const size_t position = find(name);
    return position == kNone ? nullptr : mEntries[position].value;
}

size_t CascadedStyle::find(std::string_view name) const {
    // The index is either empty or holds every entry, so a name missing from it has no entry at
    // all.
    if (!mIndex.empty()) {
        auto found = mIndex.find(name);
        return found == mIndex.end() ? kNone : found->second;
    }
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].name == name) return i;
    return kNone;
}

void CascadedStyle::offer(const Declaration& declaration, bool styleAttribute, uint32_t specificity,
                          uint32_t order) {
    // 0 is a plain sheet declaration, 1 a plain one of the style attribute, 2 an important one of
    // a sheet, 3 an important one of the style attribute.
    const uint64_t level = (declaration.important ? 2u : 0u) + (styleAttribute ? 1u : 0u);
    // The level takes bits 62 and 63, specificity bits 32 to 61 and order the low 32, so one
    // comparison decides all three in turn: specificity 2 with order 1 beats specificity 1 with
    // order 9. The mask keeps a large specificity from spilling into the level.
    const uint64_t place = level << 62 | uint64_t{specificity & 0x3fffffffu} << 32 | order;
    if (const size_t position = find(declaration.name); position != kNone) {
        Entry& entry = mEntries[position];
        // At equal places the later offer wins. An index key still views the name of the
        // declaration offered first, so that one has to stay too, even after it has lost.
        if (place >= entry.place) entry = {declaration.name, &declaration.value, place};
        return;
    }
    mEntries.push_back({declaration.name, &declaration.value, place});
    if (!mIndex.empty()) {
        mIndex.emplace(declaration.name, mEntries.size() - 1);
    } else if (mEntries.size() == kIndexedFrom) {
        // The sixteenth property builds the index from all entries so far; later ones are added
        // singly above.
        for (size_t i = 0; i < mEntries.size(); ++i) mIndex.emplace(mEntries[i].name, i);
    }
}

// ***  Reading declaration blocks  ***

namespace {

// The value without a trailing "!important"; important tells whether it had one.
std::string withoutImportance(const std::string& text, bool& important) {
    important = false;
    // The last "!" counts, and blanks or capitals after it do not matter: "red ! IMPORTANT" gives
    // "red". Any other text after it leaves the value unchanged.
    const size_t bang = text.rfind('!');
    if (bang == std::string::npos) return text;
    if (lowerCase(trimBlanks(text.substr(bang + 1))) != "important") return text;
    important = true;
    return trimBlanks(text.substr(0, bang));
}

// The blank-separated words of a value; a parenthesised part stays in its word.
std::vector<std::string> valueWords(const std::string& value) {
    std::vector<std::string> words;
    std::string word;
    int depth = 0;
    for (char c : value) {
        if (c == '(') ++depth;
        // A stray ")" must not take the depth below zero, or later blanks would no longer split
        // words. An unclosed "(" keeps the rest in one word.
        if (c == ')' && depth > 0) --depth;
        if (depth == 0 && std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool startsNumber(const std::string& word) {
    return !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.' ||
                             ((word[0] == '-' || word[0] == '+') && word.size() > 1));
}

// The listed words must be in lower case, as only the word tested is lowered.
bool isOneOf(const std::string& word, std::initializer_list<std::string_view> words) {
    const std::string lower = lowerCase(word);
    return std::find(words.begin(), words.end(), lower) != words.end();
}

// The colour of a background shorthand: its first word that is not an
// image, a position, a repetition or an attachment; transparent without one.
std::string backgroundColor(const std::string& value) {
    // "url(a.png) no-repeat 0 0 #fff" skips four words and gives "#fff".
    for (const std::string& word : valueWords(value)) {
        if (startsNumber(word) || lowerCase(word).starts_with("url(")) continue;
        if (isOneOf(word, {"none", "repeat", "repeat-x", "repeat-y", "no-repeat", "scroll", "fixed", "local", "top",
                           "bottom", "left", "right", "center", "/", "cover", "contain"}))
            continue;
        return word;
    }
    return "transparent";
}

const std::array<std::string_view, 9> kSizeKeywords{"xx-small", "x-small", "small",  "medium", "large",
                                                     "x-large",  "xx-large", "larger", "smaller"};

bool isSizeWord(const std::string& word) {
    if (startsNumber(word)) return true;
    const std::string lower = lowerCase(word);
    return std::find(kSizeKeywords.begin(), kSizeKeywords.end(), lower) != kSizeKeywords.end();
}

// "font: italic bold 12px/14px Georgia, serif": style, variant and weight
// (normal unless given), size and family.
void expandFont(const std::string& value, Declarations& out, bool important) {
    // For "italic bold 12px/14px Georgia, serif" the first loop takes two words and stops at
    // "12px/14px"; the size becomes "12px" and the family "Georgia, serif".
    const auto words = valueWords(value);
    std::string style = "normal", variant = "normal", weight = "normal";
    size_t i = 0;
    // Style, variant and weight may come in any order; words not known here are passed over.
    for (; i < words.size() && !isSizeWord(words[i]) && !isOneOf(words[i], {"bolder", "lighter"}); ++i) {
        if (isOneOf(words[i], {"italic", "oblique"})) style = lowerCase(words[i]);
        else if (isOneOf(words[i], {"small-caps"})) variant = "small-caps";
        else if (isOneOf(words[i], {"bold"})) weight = "bold";
    }
    for (; i < words.size() && isOneOf(words[i], {"bolder", "lighter"}); ++i) weight = lowerCase(words[i]);
    // A bare number is a weight only when another word follows to be the size: "700 12px Arial"
    // has weight 700, while "12px" fails the test because of its unit.
    if (i < words.size() && startsNumber(words[i]) && words[i].find_first_not_of("0123456789") == std::string::npos &&
        i + 1 < words.size()) {
        weight = words[i++];  // a numeric weight before the size
    }
    // Returning before anything is added leaves the font properties to other declarations.
    if (i >= words.size()) return;  // a system font: nothing print knows
    std::string size = words[i++];
    size = size.substr(0, size.find('/'));
    std::string family;
    for (; i < words.size(); ++i) {
        if (words[i].starts_with("/")) continue;  // a line height written apart
        family += (family.empty() ? "" : " ") + words[i];
    }
    // The three are written even when they are "normal", so that the shorthand resets what weaker
    // rules set.
    out.push_back({"font-style", style, important});
    out.push_back({"font-variant", variant, important});
    out.push_back({"font-weight", weight, important});
    out.push_back({"font-size", size, important});
    if (!family.empty()) out.push_back({"font-family", family, important});
}

// The left one of the one to four sides a margin or padding gives.
std::string leftSide(const std::string& value) {
    const auto words = valueWords(value);
    if (words.empty()) return value;
    // Sides run top, right, bottom, left. With two or three values the second serves both right
    // and left, so "1px 2px 3px" gives 2px.
    return words.size() == 4 ? words[3] : words.size() >= 2 ? words[1] : words[0];
}

std::string listStyleType(const std::string& value) {
    for (const std::string& word : valueWords(value))
        if (isOneOf(word, {"none", "disc", "circle", "square", "decimal", "lower-alpha", "upper-alpha",
                           "lower-latin", "upper-latin", "lower-roman", "upper-roman"}))
            return lowerCase(word);
    // Empty tells expand to imply nothing, as for a value that gives only a position or an image.
    return "";
}

// Page breaks in either spelling, as page-break-*.
std::string pageBreak(const std::string& value) {
    // The whole value is compared, not its single words; whatever is not listed becomes "auto".
    if (isOneOf(value, {"page", "always", "left", "right", "recto", "verso"})) return "always";
    if (isOneOf(value, {"avoid", "avoid-page"})) return "avoid";
    return "auto";
}

// Only adds what a shorthand implies; the caller keeps the declaration under its own name as well.
// Each implied property inherits the importance of the shorthand.
void expand(const std::string& name, const std::string& value, bool important, Declarations& out) {
    if (name == "background") out.push_back({"background-color", backgroundColor(value), important});
    else if (name == "font") expandFont(value, out, important);
    else if (name == "margin") out.push_back({"margin-left", leftSide(value), important});
    else if (name == "padding") out.push_back({"padding-left", leftSide(value), important});
    else if (name == "list-style") {
        if (std::string type = listStyleType(value); !type.empty()) out.push_back({"list-style-type", type, important});
    } else if (name == "break-before" || name == "break-after" || name == "break-inside")
        out.push_back({"page-" + name, pageBreak(value), important});
    else if (name == "text-decoration-line")
        out.push_back({"text-decoration", value, important});
}

}  // namespace

Declarations read_declarations(const std::map<std::string, Attribute>& block) {
    Declarations given, implied;
    // The map is sorted by name, so the order within the block is lost. That is why a named
    // property, not the later one, wins: with "margin: 1em 2em" and "margin-left: 0" the implied
    // 2em is dropped.
    for (const auto& [name, property] : block) {
        bool important = false;
        std::string value = withoutImportance(property.text(), important);
        // This must run before the value is moved into given.
        expand(name, value, important, implied);
        given.push_back({name, std::move(value), important});
    }
    for (Declaration& declaration : implied) {
        auto named = [&](const Declaration& d) { return d.name == declaration.name; };
        if (std::none_of(given.begin(), given.end(), named)) given.push_back(std::move(declaration));
    }
    return given;
}
