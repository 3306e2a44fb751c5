#pragma once
// One selector of a style rule (tag, class, id) with the rule's properties
// and the selectors written before it in rule chains (its enclosing elements).

#include "model/Attribute.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The slots of a selector, in the order of selectorKey's arguments.
enum SelectorSlot { kTagSlot, kClassSlot, kIdSlot, kSelectorSlots };

// One text for a tag, class and id: equal selectors, and only they, give
// equal keys.
std::string selectorKey(const std::string& tag, const std::string& klass, const std::string& id);
// The same key, written over the text of key (whose room is reused).
void selectorKeyInto(std::string& key, std::string_view tag, std::string_view klass, std::string_view id);

class StyleEntry {
public:
    std::string tag;
    std::string klass;
    std::string id;
    std::map<std::string, Attribute> properties;

    const std::vector<StyleEntry>& parents() const { return mParents; }
    bool hasParent(const StyleEntry& selector) const;
    // The equal parent; throws "StyleEntry::getParent - not found" when there is none.
    StyleEntry& getParent(const StyleEntry& selector);
    // Appends a copy of the selector without parents of its own and returns it;
    // throws "StyleEntry::addParent - Dupilcate style parent" when one is equal.
    StyleEntry& addParent(const StyleEntry& selector);

    // The position among the parents of the one whose selector has this key;
    // -1 when there is none.
    std::ptrdiff_t parentPosition(const std::string& key) const;
    // Of the parents that give only the part of this slot: the position of
    // the first one without parents of its own (-1 when there is none), and
    // the positions of those with parents.
    std::ptrdiff_t firstSinglePartLeaf(SelectorSlot slot) const;
    const std::vector<size_t>& singlePartChains(SelectorSlot slot) const { return mSingleChained[slot]; }
    // Tells the entry that its parent has just got its first parent.
    void noteChained(const StyleEntry& parent);

private:
    std::vector<StyleEntry> mParents;
    std::unordered_map<std::string, size_t> mParentIndex;  // selector key to position
    // Per slot, the positions of the parents giving only that part, in
    // order; the place among them of the first one without parents; and
    // the positions of those with parents.
    std::array<std::vector<size_t>, kSelectorSlots> mSinglePart;
    std::array<size_t, kSelectorSlots> mFirstLeaf{};
    std::array<std::vector<size_t>, kSelectorSlots> mSingleChained;
};

using Selector = std::vector<StyleEntry>;       // outermost first
using SelectorGroup = std::vector<Selector>;

// Sets the tag, class (".x") or id ("#x") of a selector from one written part.
void add_selector_part(StyleEntry& selector, const std::string& part);

// The names of a font family list ("Verdana, 'Times New Roman'"), in lower
// case, in order.
std::vector<std::string> split_font_families(const std::string& text);
