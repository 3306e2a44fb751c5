#include "styles/StyleRules.h"

#include "support/diagnostics.h"

#include <algorithm>

namespace {

// What a node of a map or hash table costs beside its value.
constexpr size_t kNodeCost = 64;

}  // namespace

size_t StyleRules::cost(const StyleEntry& entry) {
    const size_t parts = entry.tag.size() + entry.klass.size() + entry.id.size();
    size_t total = sizeof(StyleEntry) + kNodeCost + 2 * parts;
    for (const auto& [name, property] : entry.properties) total += cost(property);
    return total;
}

size_t StyleRules::cost(const Attribute& property) {
    return sizeof(Attribute) + kNodeCost + 2 * property.name().size() + property.text().size();
}

// Each chain is stored backwards from the root: the last written selector
// first, so that chains sharing their innermost selectors share entries.
bool StyleRules::add(const SelectorGroup& chains, const std::map<std::string, Attribute>& properties) {
    if (mFull) return false;
    mMatcher.forget();
    size_t propertiesCost = 0;
    for (const auto& [name, property] : properties) propertiesCost += cost(property);
    for (const auto& chain : chains) {
        if (mHeld > kCapacity) {
            mFull = true;
            diagnostics::styleRulesDropped();
            return false;
        }
        StyleEntry* owner = nullptr;
        StyleEntry* entry = &mRoot;
        for (auto selector = chain.rbegin(); selector != chain.rend(); ++selector) {
            StyleEntry* next;
            if (entry->hasParent(*selector)) {
                next = &entry->getParent(*selector);
            } else {
                const bool firstParent = entry->parents().empty();
                next = &entry->addParent(*selector);
                mHeld += cost(*next);
                if (owner && firstParent) owner->noteChained(*entry);
            }
            owner = entry;
            entry = next;
        }
        if (entry == &mRoot) continue;
        for (const auto& [name, property] : entry->properties) mHeld -= std::min(mHeld, cost(property));
        entry->properties = properties;
        mHeld += propertiesCost;
    }
    return true;
}

RuleMatch StyleRules::bestForTop(const std::vector<TagFrame>& stack) {
    if (stack.empty()) return {};
    return mMatcher.best(stack, stack.size() - 1, mRoot.parents(), &mRoot);
}

RuleMatch StyleRules::bestFrom(const std::vector<TagFrame>& stack, size_t startFrame,
                               const std::vector<StyleEntry>& entries) {
    RuleMatcher matcher;
    return matcher.best(stack, startFrame, entries, nullptr);
}

void StyleRules::clear() {
    mRoot = StyleEntry();
    mMatcher.forget();
    mHeld = 0;
    mFull = false;
}
