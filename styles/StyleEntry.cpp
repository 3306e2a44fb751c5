#include "styles/StyleEntry.h"

#include <stdexcept>

std::string selectorKey(const std::string& tag, const std::string& klass, const std::string& id) {
    std::string key = std::to_string(tag.size()) + ':' + tag + std::to_string(klass.size()) + ':' + klass;
    key += id;
    return key;
}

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
    const size_t position = mParents.size();
    if (!mParentIndex.emplace(selectorKey(selector.tag, selector.klass, selector.id), position).second)
        throw std::runtime_error("StyleEntry::addParent - Dupilcate style parent");
    StyleEntry copy;
    copy.tag = selector.tag;
    copy.klass = selector.klass;
    copy.id = selector.id;
    copy.properties = selector.properties;
    const std::array<bool, kSelectorSlots> given{!copy.tag.empty(), !copy.klass.empty(), !copy.id.empty()};
    if (given[kTagSlot] + given[kClassSlot] + given[kIdSlot] == 1)
        for (int slot = 0; slot < kSelectorSlots; ++slot)
            if (given[slot]) mSinglePart[slot].push_back(position);
    mParents.push_back(std::move(copy));
    return mParents.back();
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
