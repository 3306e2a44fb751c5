#pragma once
// Finds the rules that match an element as it opens. Each open element keeps
// the steps it has reached (the compounds it matched whose selector goes on
// to the right), and the matcher counts how many open elements reached each
// step: a descendant combinator asks whether that count is above zero, a
// child combinator asks the parent's own steps. So an element costs the
// compounds indexed under its id, classes and type, whatever the depth.
//
// The open elements are followed by their frames' serial numbers; the
// siblings an element closes when it opens (an item before the next one, a
// cell before the next cell) are no ancestors of it.

#include "model/TagFrame.h"
#include "styles/StyleRules.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class RuleMatcher {
public:
    // The rules matching the element on top of the stack, in no order.
    void match(const StyleRules& rules, const std::vector<TagFrame>& stack, std::vector<uint32_t>& matched);

private:
    struct FrameState {
        std::uint64_t serial = 0;
        std::vector<uint32_t> steps;  // steps reached, for its descendants
        uint32_t children = 0;        // elements opened inside it so far
    };
    struct Element {
        const TagFrame* frame;
        std::string_view id;
        const std::vector<std::string_view>& classes;  // sorted
        bool firstChild;
    };

    Element describe(const StyleRules& rules, const TagFrame& frame, bool firstChild);
    void matchAlone(const StyleRules& rules, const TagFrame& frame, std::vector<uint32_t>& matched);
    void follow(const StyleRules& rules, const std::vector<TagFrame>& stack);
    void popState();
    // The index of the element's parent: below the top, past the siblings
    // the element closes.
    size_t parentOf(const std::vector<TagFrame>& stack) const;
    bool compoundMatches(const Compound& compound, const Element& element) const;
    bool leftSideHolds(const StyleRules::Rule& rule, uint32_t position, size_t parent) const;
    void countSteps(const FrameState& state, int change);

    std::vector<FrameState> mFrames;  // one per frame of the stack, bottom first
    std::vector<int32_t> mOpenSteps;  // per step, the open elements that reached it
    uint64_t mGeneration = 0;         // of the rules the states were made with
    std::vector<std::string_view> mClasses;  // of the element being matched
};

// Whether an element of the tag, opening, closes an open one of the other
// tag: an item the item before it, a cell the cell before it.
bool closes_sibling(std::string_view tag, std::string_view open);
