/*
 * Stores a page's rules and files their compounds for lookup, within an estimated memory limit. A
 * group's declarations are stored once as a block that its rules share by number. Rules, blocks
 * and steps are numbered in order of arrival, and those numbers hold until clear.
 */
#include "styles/StyleRules.h"

#include "support/diagnostics.h"

namespace {

// What a node of a map or vector entry costs beside its text.
constexpr size_t kNodeCost = 64;

}  // namespace

size_t StyleRules::cost(const Selector& selector) {
    size_t total = sizeof(StyleRules::Rule) + kNodeCost;
    for (const Compound& compound : selector.compounds) {
        total += sizeof(Compound) + 2 * kNodeCost + compound.tag.size() + compound.id.size();
        for (const auto& klass : compound.classes) total += kNodeCost + klass.size();
        for (const auto& test : compound.attributes) total += kNodeCost + test.name.size() + test.value.size();
    }
    return total;
}

size_t StyleRules::cost(const Declarations& declarations) {
    size_t total = kNodeCost;
    for (const auto& declaration : declarations)
        total += sizeof(Declaration) + declaration.name.size() + declaration.value.size();
    return total;
}

// The flags are set before the index is chosen, because a compound such as "#x.y" is filed under
// its id and still needs the element's classes. Filing it under one key keeps a lookup from
// meeting it twice.
void StyleRules::indexCompound(const Compound& compound, Place place) {
    mAsksClasses = mAsksClasses || !compound.classes.empty();
    mAsksContext = mAsksContext || compound.firstChild || place.position > 0;
    if (!compound.id.empty()) mById[compound.id].push_back(place);
    else if (!compound.classes.empty()) mByClass[compound.classes.front()].push_back(place);
    else if (!compound.tag.empty()) mByTag[compound.tag].push_back(place);
    else mOthers.push_back(place);
}

bool StyleRules::add(const SelectorGroup& group, Declarations declarations) {
    if (mFull) return false;
    ++mGeneration;
    const size_t block = mBlocks.size();
    mHeld += cost(declarations);
    mBlocks.push_back(std::move(declarations));
    for (const Selector& selector : group) {
        if (selector.compounds.empty()) continue;
        // The test comes before the selector's cost is added, so the total can pass the limit by
        // one selector. Selectors of the group entered earlier stay, and further calls return
        // false until clear.
        if (mHeld > kCapacity) {
            mFull = true;
            diagnostics::styleRulesDropped();
            return false;
        }
        mHeld += cost(selector);
        const auto index = static_cast<uint32_t>(mRules.size());
        Rule rule{selector, specificity(selector), index, mSteps, block};
        // A rule takes one step number per compound, the last included: after 5 steps, a selector
        // of three compounds has firstStep 5 and the next rule starts at 8.
        mSteps += static_cast<uint32_t>(selector.compounds.size());
        for (uint32_t position = 0; position < selector.compounds.size(); ++position)
            indexCompound(selector.compounds[position], {index, position});
        mRules.push_back(std::move(rule));
    }
    return true;
}

void StyleRules::clear() {
    mRules.clear();
    mBlocks.clear();
    mById.clear();
    mByClass.clear();
    mByTag.clear();
    mOthers.clear();
    mAsksClasses = false;
    mAsksContext = false;
    mSteps = 0;
    // Counted on, not reset: starting again from zero could make a new page's rules look like the
    // old ones to a matcher holding their generation.
    ++mGeneration;
    mHeld = 0;
    mFull = false;
}
