#include "styles/StyleEntry.h"

#include "converter/CConv.h"

#include <stdexcept>

bool StyleEntry::hasParent(const StyleEntry& selector) const {
    for (const auto& parent : mParents)
        if (parent.sameSelector(selector)) return true;
    return false;
}

StyleEntry& StyleEntry::getParent(const StyleEntry& selector) {
    for (auto& parent : mParents)
        if (parent.sameSelector(selector)) return parent;
    throw std::runtime_error("StyleEntry::getParent - not found");
}

StyleEntry& StyleEntry::addParent(const StyleEntry& selector) {
    if (hasParent(selector)) throw std::runtime_error("StyleEntry::addParent - Dupilcate style parent");
    StyleEntry copy;
    copy.tag = selector.tag;
    copy.klass = selector.klass;
    copy.id = selector.id;
    copy.properties = selector.properties;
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

// Each chain is stored backwards from the root: the last written selector
// first, so that chains sharing their innermost selectors share entries.
void CConv::add_style_rule(const SelectorGroup& chains,
                           const std::map<std::string, Attribute>& properties) {
    for (const auto& chain : chains) {
        StyleEntry* entry = &mStyleRoot;
        for (auto selector = chain.rbegin(); selector != chain.rend(); ++selector)
            entry = entry->hasParent(*selector) ? &entry->getParent(*selector)
                                                : &entry->addParent(*selector);
        if (entry != &mStyleRoot) entry->properties = properties;
    }
}
