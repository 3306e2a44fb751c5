#pragma once
// Finds the style rule that best fits the open elements. The results for
// every list of rule entries and every frame are kept per frame, so that an
// element only costs the work of its own frame: the frames below it were
// matched when they were pushed. The kept results are checked against the
// stack at every search (frames are told apart by their serial numbers) and
// dropped when the rules change.

#include "model/TagFrame.h"
#include "styles/StyleEntry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

constexpr int kNoRuleMatch = -1000000;

struct RuleMatch {
    int score = kNoRuleMatch;
    size_t entry = SIZE_MAX;  // position of the entry in its list
    size_t frame = 0;         // the frame it matched
    const std::map<std::string, Attribute>* properties = nullptr;  // into the rule tree
};

class RuleMatcher {
public:
    // The best match of the entries against the frames from startFrame down
    // to the bottom. owner, when given, is the entry whose parents the
    // entries are; without it the entries are searched one by one.
    RuleMatch best(const std::vector<TagFrame>& stack, size_t startFrame,
                   const std::vector<StyleEntry>& entries, const StyleEntry* owner);
    // The rules changed: nothing kept is valid any more.
    void forget() { mFrames.clear(); }

private:
    struct EntryList {
        const std::vector<StyleEntry>* entries;
        const StyleEntry* owner;  // null: no index
    };
    struct FrameState {
        std::uint64_t serial;
        std::string tag;
        std::string klass;
        std::string id;
        std::unordered_map<const std::vector<StyleEntry>*, RuleMatch> best;
    };

    void follow(const std::vector<TagFrame>& stack);
    const RuleMatch* known(const EntryList& list, size_t frame) const;
    // The entries of the list that match the frame (or may be the best of
    // those that do), with their scores, into mMatches.
    void collectMatches(const EntryList& list, size_t frame);
    bool pushMissing(const EntryList& list, size_t frame, std::vector<std::pair<EntryList, size_t>>& todo) const;
    RuleMatch compute(const EntryList& list, size_t frame) const;
    template <class Visit>
    void forEachMatch(const EntryList& list, const FrameState& frame, Visit&& visit) const;

    std::vector<FrameState> mFrames;  // one per frame of the stack, bottom first
    mutable std::string mKey;         // room for the selector keys looked up
    std::vector<std::pair<size_t, int>> mMatches;  // positions and scores of the last collection
    std::vector<std::pair<EntryList, size_t>> mTodo;
};
