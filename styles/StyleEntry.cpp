/*
 * Keeps the parents of a style entry findable by their text key and, for those that give a single
 * part, by slot as well. addParent fills the parent list, the key index and the slot lists
 * together, and they all refer to a parent by its position, which stays good when the vector moves
 * its elements. Once a parent gets a parent of its own, noteChained has to be called to keep the
 * slot lists true.
 */
#include "styles/StyleEntry.h"

#include <charconv>
#include <stdexcept>

namespace {

void appendLength(std::string& key, size_t length) {
    if (length < 10) {
        key += static_cast<char>('0' + length);
        return;
    }
    char digits[24];
    key.append(digits, std::to_chars(digits, digits + sizeof digits, length).ptr);
}

}  // namespace

// The lengths keep the borders between parts clear: tag "ab" with class "c" gives "2:ab1:c", tag
// "a" with class "bc" gives "1:a2:bc". The id comes last and needs no length.
void selectorKeyInto(std::string& key, std::string_view tag, std::string_view klass, std::string_view id) {
    key.clear();
    appendLength(key, tag.size());
    key += ':';
    key += tag;
    appendLength(key, klass.size());
    key += ':';
    key += klass;
    key += id;
}

std::string selectorKey(const std::string& tag, const std::string& klass, const std::string& id) {
    std::string key;
    selectorKeyInto(key, tag, klass, id);
    return key;
}

namespace {

// The slot of the one part a selector gives; -1 when it gives none or several.
int singlePartSlot(const StyleEntry& selector) {
    const bool tag = !selector.tag.empty(), klass = !selector.klass.empty(), id = !selector.id.empty();
    if (tag + klass + id != 1) return -1;
    return tag ? kTagSlot : klass ? kClassSlot : kIdSlot;
}

}  // namespace

std::ptrdiff_t StyleEntry::parentPosition(const std::string& key) const {
    auto found = mParentIndex.find(key);
    return found == mParentIndex.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

bool StyleEntry::hasParent(const StyleEntry& selector) const {
    return parentPosition(selectorKey(selector.tag, selector.klass, selector.id)) >= 0;
}

StyleEntry& StyleEntry::getParent(const StyleEntry& selector) {
    std::ptrdiff_t position = parentPosition(selectorKey(selector.tag, selector.klass, selector.id));
    if (position < 0) throw std::runtime_error("StyleEntry::getParent - not found");
    return mParents[static_cast<size_t>(position)];
}

StyleEntry& StyleEntry::addParent(const StyleEntry& selector) {
    // The new parent's index is the size before the push. The push may move the other parents, so
    // references returned by earlier calls do not outlast this one.
    const size_t position = mParents.size();
    if (!mParentIndex.emplace(selectorKey(selector.tag, selector.klass, selector.id), position).second)
        throw std::runtime_error("StyleEntry::addParent - Dupilcate style parent");
    StyleEntry copy;
    copy.tag = selector.tag;
    copy.klass = selector.klass;
    copy.id = selector.id;
    copy.properties = selector.properties;
    int slot = singlePartSlot(copy);
    if (slot >= 0) mSinglePart[slot].push_back(position);
    mParents.push_back(std::move(copy));
    return mParents.back();
}

std::ptrdiff_t StyleEntry::firstSinglePartLeaf(SelectorSlot slot) const {
    const auto& positions = mSinglePart[slot];
    return mFirstLeaf[slot] < positions.size() ? static_cast<std::ptrdiff_t>(positions[mFirstLeaf[slot]]) : -1;
}

// Call it once for a parent, after its first parent is added: a second call would list its
// position twice, and the loop below looks at the parent's own list.
void StyleEntry::noteChained(const StyleEntry& parent) {
    int slot = singlePartSlot(parent);
    if (slot < 0) return;
    std::ptrdiff_t position = parentPosition(selectorKey(parent.tag, parent.klass, parent.id));
    if (position < 0) return;
    mSingleChained[slot].push_back(static_cast<size_t>(position));
    // The mark only moves forward, as parents are never removed. With positions {0, 2, 5},
    // chaining 2 leaves the mark on 0; chaining 0 then skips both and stops at 5.
    const auto& positions = mSinglePart[slot];
    size_t& first = mFirstLeaf[slot];
    while (first < positions.size() && !mParents[positions[first]].mParents.empty()) ++first;
}

void add_selector_part(StyleEntry& selector, const std::string& part) {
    if (part.empty()) return;
    if (part[0] == '#')
        selector.id = part.substr(1);
    else if (part[0] == '.')
        selector.klass = part.substr(1);
    else
        selector.tag = part;
}
