#pragma once
// One selector of a style rule (tag, class, id) with the rule's properties
// and the selectors written before it in rule chains (its enclosing elements).

#include "styles/Attribute.h"

#include <map>
#include <string>
#include <vector>

class StyleEntry {
public:
    std::string tag;
    std::string klass;
    std::string id;
    std::map<std::string, Attribute> properties;

    bool sameSelector(const StyleEntry& other) const {
        return tag == other.tag && klass == other.klass && id == other.id;
    }

    const std::vector<StyleEntry>& parents() const { return mParents; }
    bool hasParent(const StyleEntry& selector) const;
    // The equal parent; throws "StyleEntry::getParent - not found" when there is none.
    StyleEntry& getParent(const StyleEntry& selector);
    // Appends a copy of the selector without parents of its own and returns it;
    // throws "StyleEntry::addParent - Dupilcate style parent" when one is equal.
    StyleEntry& addParent(const StyleEntry& selector);

private:
    std::vector<StyleEntry> mParents;
};

using Selector = std::vector<StyleEntry>;       // outermost first
using SelectorGroup = std::vector<Selector>;

// Sets the tag, class (".x") or id ("#x") of a selector from one written part.
void add_selector_part(StyleEntry& selector, const std::string& part);

// The names of a font family list ("Verdana, 'Times New Roman'"), in lower
// case, in order.
std::vector<std::string> split_font_families(const std::string& text);
