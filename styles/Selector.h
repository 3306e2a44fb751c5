#pragma once
// Selectors as a style sheet writes them: compound selectors (a type, an id,
// classes, attribute tests, pseudo-classes) joined by combinators.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct AttributeTest {
    std::string name;   // lower case
    char op = 0;        // 0: present; '=' equal; '~' one of the words; '|' equal or
                        // followed by "-"; '^' begins; '$' ends; '*' contains
    std::string value;  // as written
};

struct Compound {
    std::string tag;  // lower case; empty for any element
    std::string id;   // as written
    std::vector<std::string> classes;
    std::vector<AttributeTest> attributes;
    bool firstChild = false;
    bool link = false;   // a link with an address (:link)
    bool never = false;  // a state print does not show (:hover, ::before, :visited)
    // How it stands to the compound written before it: ' ' a descendant,
    // '>' a child, '+' a sibling (matches nothing: siblings are not kept).
    char combinator = ' ';
};

struct Selector {
    std::vector<Compound> compounds;  // leftmost first
};
using SelectorGroup = std::vector<Selector>;

// Adds one written part to a compound: "p", "*", ".x", "#x", "[a]",
// "[a=v]", "[a~=v]", ":first-child", "::before".
void add_selector_part(Compound& compound, std::string_view part);

// The selector's specificity, ids above classes above types: comparing the
// numbers compares the specificities.
uint32_t specificity(const Selector& selector);
