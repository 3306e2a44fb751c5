#pragma once
// The style rules of the current page: the rule tree below its root entry,
// the matcher that keeps its results per open element, and the bound on what
// the rules may hold.

#include "styles/RuleMatcher.h"
#include "styles/StyleEntry.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class StyleRules {
public:
    // What the rules of one page may hold, in bytes as estimated by cost().
    static constexpr size_t kCapacity = size_t{128} << 20;

    const StyleEntry& root() const { return mRoot; }
    // Enters every chain of the group with the properties; once the page's
    // rules are full, the rule is dropped and false returned.
    bool add(const SelectorGroup& chains, const std::map<std::string, Attribute>& properties);
    // The best match for the top frame of the stack.
    RuleMatch bestForTop(const std::vector<TagFrame>& stack);
    // The best match of any entries from a frame down; for callers outside the
    // rule tree, without the kept results.
    static RuleMatch bestFrom(const std::vector<TagFrame>& stack, size_t startFrame,
                              const std::vector<StyleEntry>& entries);
    // Empties the rules for a new page.
    void clear();

    // The estimated memory of an entry without its parents, and of a property.
    static size_t cost(const StyleEntry& entry);
    static size_t cost(const Attribute& property);

private:
    StyleEntry mRoot;
    RuleMatcher mMatcher;
    size_t mHeld = 0;  // estimated bytes of the entries and properties
    bool mFull = false;
};
