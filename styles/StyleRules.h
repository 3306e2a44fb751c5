#pragma once
// The style rules of the current page. Every compound of every selector is
// indexed by the most telling thing it asks of an element (its id, else its
// first class, else its type; the rest are asked of every element), so that
// an element is compared only with the compounds it may match. A compound
// that is not a selector's last is a step towards it: which steps the open
// elements have reached is what the matcher keeps.

#include "styles/Selector.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Declaration {
    std::string name;   // lower case
    std::string value;  // without "!important"
    bool important = false;
};
using Declarations = std::vector<Declaration>;

class StyleRules {
public:
    // What the rules of one page may hold, in bytes as estimated.
    static constexpr size_t kCapacity = size_t{128} << 20;

    struct Rule {
        Selector selector;
        uint32_t specificity = 0;
        uint32_t order = 0;     // source order among the page's rules
        uint32_t firstStep = 0; // the step number of its first compound
        size_t block = 0;       // its declarations
    };
    // A compound of a rule's selector.
    struct Place {
        uint32_t rule;
        uint32_t position;  // in the selector's compounds
    };

    // Enters every selector of the group with the declarations; once the
    // page's rules are full, the rule is dropped and false returned.
    bool add(const SelectorGroup& group, Declarations declarations);
    void clear();
    bool empty() const { return mRules.empty(); }
    size_t ruleCount() const { return mRules.size(); }
    // Counts every change, so that what was kept of older rules can be told.
    uint64_t generation() const { return mGeneration; }
    uint32_t stepCount() const { return mSteps; }

    // Whether any compound asks for an id, or for classes.
    bool asksIds() const { return !mById.empty(); }
    bool asksClasses() const { return mAsksClasses; }
    // Whether any selector asks about an element's ancestors or siblings
    // (more than one compound, :first-child): only then must the open
    // elements be followed.
    bool asksContext() const { return mAsksContext; }
    // Whether an element may match a compound through its type or through
    // the compounds asked of every element: when not, only its id and
    // classes can make it match.
    bool mayMatchByType(std::string_view tag) const {
        return !mOthers.empty() || (!mByTag.empty() && mByTag.find(tag) != mByTag.end());
    }
    const Rule& rule(uint32_t index) const { return mRules[index]; }
    const Declarations& declarations(const Rule& rule) const { return mBlocks[rule.block]; }

    // Calls visit(place) for each compound the element may match: those
    // indexed under its id, its classes and its type, and the rest.
    template <class Visit>
    void forEachCandidate(std::string_view tag, std::string_view id, const std::vector<std::string_view>& classes,
                          Visit&& visit) const {
        visitAll(mById, id, visit);
        for (std::string_view klass : classes) visitAll(mByClass, klass, visit);
        visitAll(mByTag, tag, visit);
        for (const Place& place : mOthers) visit(place);
    }

private:
    // Looked up by views of the element's names, without copies.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using Index = std::unordered_map<std::string, std::vector<Place>, NameHash, std::equal_to<>>;
    template <class Visit>
    static void visitAll(const Index& index, std::string_view key, Visit& visit) {
        if (key.empty() || index.empty()) return;
        auto found = index.find(key);
        if (found == index.end()) return;
        for (const Place& place : found->second) visit(place);
    }
    void indexCompound(const Compound& compound, Place place);
    static size_t cost(const Selector& selector);
    static size_t cost(const Declarations& declarations);

    std::vector<Rule> mRules;
    std::vector<Declarations> mBlocks;
    Index mById, mByClass, mByTag;
    std::vector<Place> mOthers;
    bool mAsksClasses = false;
    bool mAsksContext = false;
    uint32_t mSteps = 0;
    uint64_t mGeneration = 0;
    size_t mHeld = 0;  // estimated bytes of the rules
    bool mFull = false;
};
