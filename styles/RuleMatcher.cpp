#include "styles/RuleMatcher.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kExactMatch = 10;
constexpr int kLooseMatch = 5;

const std::string kNoText;

const std::string& attributeText(const TagFrame& frame, const std::string& name) {
    auto found = frame.attributes.find(name);
    return found == frame.attributes.end() ? kNoText : found->second.text();
}

// 10 when the selectors are equal; 5 when no part given on both sides
// differs and the entry gives fewer parts than the element; 0 otherwise.
int selectorScore(const StyleEntry& entry, const std::string& tag, const std::string& klass,
                  const std::string& id) {
    if (entry.tag == tag && entry.klass == klass && entry.id == id) return kExactMatch;
    const std::array<const std::string*, 3> entryParts{&entry.tag, &entry.klass, &entry.id};
    const std::array<const std::string*, 3> elementParts{&tag, &klass, &id};
    int entryGiven = 0;
    int elementGiven = 0;
    for (size_t slot = 0; slot < entryParts.size(); ++slot) {
        const std::string& a = *entryParts[slot];
        const std::string& b = *elementParts[slot];
        if (!a.empty()) ++entryGiven;
        if (!b.empty()) ++elementGiven;
        if (!a.empty() && !b.empty() && a != b) return 0;
    }
    return entryGiven < elementGiven ? kLooseMatch : 0;
}

// Which result wins: the greater score; on equal scores the earlier entry;
// for the same entry the frame nearer the top.
bool beats(const RuleMatch& a, const RuleMatch& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.entry != b.entry) return a.entry < b.entry;
    return a.frame > b.frame;
}

}  // namespace

// Calls visit(position, score) for every entry of the list that matches the
// frame, or that may be the best of those that do. With an index, an entry
// can only match when each part it gives is the element's, except that an
// element giving two parts also matches loosely every entry that gives just
// the third.
template <class Visit>
void RuleMatcher::forEachMatch(const EntryList& list, const FrameState& frame, Visit&& visit) const {
    if (!list.owner) {
        for (size_t position = 0; position < list.entries->size(); ++position) {
            int score = selectorScore((*list.entries)[position], frame.tag, frame.klass, frame.id);
            if (score > 0) visit(position, score);
        }
        return;
    }
    const std::array<const std::string*, kSelectorSlots> parts{&frame.tag, &frame.klass, &frame.id};
    unsigned given = 0;
    int missing = -1;
    for (int slot = 0; slot < kSelectorSlots; ++slot) {
        if (!parts[slot]->empty()) given |= 1u << slot;
        else missing = slot;
    }
    // Every subset of the given parts, the whole set (an exact match) included.
    for (unsigned subset = given;; subset = (subset - 1) & given) {
        auto part = [&](int slot) -> const std::string& { return subset & (1u << slot) ? *parts[slot] : kNoText; };
        selectorKeyInto(mKey, part(kTagSlot), part(kClassSlot), part(kIdSlot));
        std::ptrdiff_t position = list.owner->parentPosition(mKey);
        if (position >= 0) visit(static_cast<size_t>(position), subset == given ? kExactMatch : kLooseMatch);
        if (subset == 0) break;
    }
    // Of the entries without parents among those, all score 5 at this frame,
    // so the first of them beats the others.
    if (missing >= 0 && given == 7u - (1u << missing)) {
        const auto slot = static_cast<SelectorSlot>(missing);
        std::ptrdiff_t leaf = list.owner->firstSinglePartLeaf(slot);
        if (leaf >= 0) visit(static_cast<size_t>(leaf), kLooseMatch);
        for (size_t position : list.owner->singlePartChains(slot)) visit(position, kLooseMatch);
    }
}

const RuleMatch* RuleMatcher::known(const EntryList& list, size_t frame) const {
    const auto& results = mFrames[frame].best;
    auto found = results.find(list.entries);
    return found == results.end() ? nullptr : &found->second;
}

void RuleMatcher::collectMatches(const EntryList& list, size_t frame) {
    mMatches.clear();
    forEachMatch(list, mFrames[frame], [&](size_t position, int score) { mMatches.emplace_back(position, score); });
}

// Puts on the work list what the result for the list at this frame needs
// and is not known yet (its matches collected); false when nothing is
// missing.
bool RuleMatcher::pushMissing(const EntryList& list, size_t frame,
                              std::vector<std::pair<EntryList, size_t>>& todo) const {
    if (frame == 0) return false;
    const size_t before = todo.size();
    if (!known(list, frame - 1)) todo.push_back({list, frame - 1});
    for (const auto& [position, score] : mMatches) {
        const StyleEntry& entry = (*list.entries)[position];
        EntryList parents{&entry.parents(), &entry};
        if (!entry.parents().empty() && !known(parents, frame - 1)) todo.push_back({parents, frame - 1});
    }
    return todo.size() > before;
}

// The result for the list at this frame (its matches collected) from the
// results below it: the result one frame down, or a match of this frame
// that beats it. An entry with parents scores its own match plus the best
// of its parents below the frame, and takes that result's properties.
RuleMatch RuleMatcher::compute(const EntryList& list, size_t frame) const {
    RuleMatch result = frame > 0 ? *known(list, frame - 1) : RuleMatch{};
    for (const auto& [position, score] : mMatches) {
        const StyleEntry& entry = (*list.entries)[position];
        RuleMatch candidate{score, position, frame, &entry.properties};
        if (!entry.parents().empty()) {
            RuleMatch below = frame > 0 ? *known({&entry.parents(), &entry}, frame - 1) : RuleMatch{};
            candidate.score += below.score;
            candidate.properties = below.properties;
        }
        if (beats(candidate, result)) result = candidate;
    }
    return result;
}

// Keeps the frame states of the frames that are still the same and in the
// same place, and makes new ones for the others. Only the top frame's
// attributes change and frames are only removed below it, so the highest
// frame still in its place shows that every frame below it is too.
void RuleMatcher::follow(const std::vector<TagFrame>& stack) {
    size_t valid = std::min(mFrames.size(), stack.size());
    while (valid > 0) {
        const FrameState& state = mFrames[valid - 1];
        const TagFrame& frame = stack[valid - 1];
        if (state.serial == frame.serial && state.tag == frame.tag &&
            state.klass == attributeText(frame, "class") && state.id == attributeText(frame, "id"))
            break;
        --valid;
    }
    mFrames.resize(valid);
    for (size_t i = valid; i < stack.size(); ++i)
        mFrames.push_back({stack[i].serial, stack[i].tag, attributeText(stack[i], "class"),
                           attributeText(stack[i], "id"), {}});
}

RuleMatch RuleMatcher::best(const std::vector<TagFrame>& stack, size_t startFrame,
                            const std::vector<StyleEntry>& entries, const StyleEntry* owner) {
    if (startFrame >= stack.size() || entries.empty()) return {};
    follow(stack);
    const EntryList wanted{&entries, owner};
    auto& todo = mTodo;
    todo.assign(1, {wanted, startFrame});
    while (!todo.empty()) {
        auto [list, frame] = todo.back();
        if (known(list, frame)) {
            todo.pop_back();
            continue;
        }
        collectMatches(list, frame);
        if (pushMissing(list, frame, todo)) continue;
        mFrames[frame].best.emplace(list.entries, compute(list, frame));
        todo.pop_back();
    }
    return *known(wanted, startFrame);
}
