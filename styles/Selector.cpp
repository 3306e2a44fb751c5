/*
 * Turns selector text, one written part at a time, into the fields of a Compound, and ranks
 * finished selectors. The first character of a part decides its field; repeated calls build up one
 * compound, classes and attribute tests adding to a list while an id or type replaces the one
 * before. The specificity is counted from those fields alone.
 */
#include "styles/Selector.h"

#include "support/strings.h"

#include <algorithm>

namespace {

// "[name]", "[name=value]", "[name~=value]" ... without the brackets.
AttributeTest attributeTest(std::string_view inside) {
    AttributeTest test;
    const size_t equals = inside.find('=');
    if (equals == std::string_view::npos) {
        test.name = lowerCase(trimBlanks(std::string(inside)));
        return test;
    }
    std::string_view name = inside.substr(0, equals);
    test.op = '=';
    // The operator's first character still ends the name here: class~="x" gives the name class~,
    // which splits into the op ~ and the name class, with the value x.
    if (!name.empty() && std::string_view("~|^$*").find(name.back()) != std::string_view::npos) {
        test.op = name.back();
        name.remove_suffix(1);
    }
    test.name = lowerCase(trimBlanks(std::string(name)));
    std::string value = trimBlanks(std::string(inside.substr(equals + 1)));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    test.value = std::move(value);
    return test;
}

// Any other name, pseudo-elements included, sets never; ignoring it would leave a compound that
// matches too much.
void addPseudo(Compound& compound, std::string_view part) {
    const std::string name = lowerCase(std::string(part));
    if (name == ":first-child") compound.firstChild = true;
    else if (name == ":link") compound.link = true;
    else compound.never = true;
}

}  // namespace

void add_selector_part(Compound& compound, std::string_view part) {
    if (part.empty()) return;
    switch (part.front()) {
    case '#':
        compound.id = std::string(part.substr(1));
        return;
    case '.':
        compound.classes.emplace_back(part.substr(1));
        return;
    case '[':
        part.remove_prefix(1);
        if (!part.empty() && part.back() == ']') part.remove_suffix(1);
        compound.attributes.push_back(attributeTest(part));
        return;
    case ':':
        addPseudo(compound, part);
        return;
    case '*':
        return;
    default:
        compound.tag = lowerCase(std::string(part));
    }
}

uint32_t specificity(const Selector& selector) {
    uint32_t ids = 0, classes = 0, types = 0;
    for (const Compound& compound : selector.compounds) {
        ids += compound.id.empty() ? 0 : 1;
        classes += static_cast<uint32_t>(compound.classes.size() + compound.attributes.size()) +
                   (compound.firstChild ? 1 : 0) + (compound.link ? 1 : 0);
        types += compound.tag.empty() ? 0 : 1;
    }
    // Each count has ten bits, so one above 1023 would spill into the higher field. For "#a p.b"
    // the result is 1<<20 | 1<<10 | 1 = 1049601.
    constexpr uint32_t kMost = 1023;
    return std::min(ids, kMost) << 20 | std::min(classes, kMost) << 10 | std::min(types, kMost);
}
