/*
 * Keeps the stack of open elements in step with what is derived from it: a property mask and tag
 * slot for each frame, holder lists that point into the frames' attributes, and counts by tag
 * slot, watch group and trait. Pushing and popping adjust the top alone. A change that shifts
 * frames or moves attribute entries cuts the holders back with dropHoldersFrom and rebuilds them
 * with addHoldersFrom, in that order. Lookups of tracked properties read the last holder; other
 * keys walk the frames from the top down.
 */
#include "model/ElementStack.h"

#include <iterator>
#include <type_traits>

namespace {

constexpr size_t kTracked = static_cast<size_t>(Property::Count);

// The order must match Property, whose values index this array; a new key also needs its length
// handled in trackedIndex, or it is never found.
const std::array<std::string, kTracked> kKeys = {
    "@@@font_size", "@@@font_name", "@@@font_series", "@@@font_shape", "@@@font_color", "@@@par_align",
    "bgcolor",      "border",       "cellspacing",    "cellpadding",   "width",         "size",
    "@@@tab_align", "@@@text_decoration", "@@@text_transform"};

// The property a key stands for, or -1. The keys are told apart by their
// length and one byte, then compared once.
int trackedIndex(std::string_view key) {
    auto is = [&](Property property) {
        return key == kKeys[static_cast<size_t>(property)] ? static_cast<int>(property) : -1;
    };
    switch (key.size()) {
    case 4: return is(Property::Size);
    case 5: return is(Property::Width);
    case 6: return is(Property::Border);
    case 7: return is(Property::BgColor);
    case 11: return is(key[4] == 's' ? Property::CellSpacing : Property::CellPadding);
    case 12:
        // Four keys have twelve characters. For "@@@font_size" byte 3 is 'f', so byte 8 decides:
        // 's' picks FontSize. A foreign key of this length also lands on one candidate, and the
        // comparison in is() turns it into -1.
        return is(key[3] == 'p'   ? Property::ParAlign
                  : key[3] == 't' ? Property::TableAlign
                  : key[8] == 's' ? Property::FontSize
                                  : Property::FontName);
    case 13: return is(key[8] == 's' ? Property::FontShape : Property::FontColor);
    case 14: return is(Property::FontSeries);
    case 17: return is(Property::TextTransform);
    case 18: return is(Property::TextDecoration);
    default: return -1;
    }
}

// Holders point at entries inside the frames' maps. A growing vector copies elements whose move
// may throw, and the copies would leave those pointers dangling.
static_assert(std::is_nothrow_move_constructible_v<TagFrame>,
              "frames must move without copying their attribute maps");

}  // namespace

const std::string& propertyKey(Property property) {
    return kKeys[static_cast<size_t>(property)];
}

void ElementStack::dropHoldersFrom(size_t index) {
    // Each holder list is sorted by frame index, so cutting from the back is enough. The bits in
    // mHeld stay as they were until addHoldersFrom resets them.
    for (auto& holders : mHolders)
        while (!holders.empty() && holders.back().frame >= index) holders.pop_back();
}

void ElementStack::addHoldersFrom(size_t index) {
    for (size_t i = index; i < mFrames.size(); ++i) {
        // Expects the holders from index up to be gone already and mHeld to have an entry for each
        // frame. Going upwards keeps the holder lists sorted.
        mHeld[i] = 0;
        for (const auto& entry : mFrames[i].attributes) {
            int tracked = trackedIndex(entry.first);
            if (tracked < 0) continue;
            mHolders[static_cast<size_t>(tracked)].push_back({i, &entry.second});
            mHeld[i] |= static_cast<uint16_t>(1u << tracked);
        }
    }
}

// The top frame's holders are the last of their properties.
void ElementStack::popHolders() {
    // Each round clears the lowest set bit: a mask of 5 (binary 101) pops the holders of
    // properties 0 and 2, FontSize and FontSeries.
    for (uint16_t held = mHeld.back(); held != 0; held &= static_cast<uint16_t>(held - 1))
        mHolders[static_cast<size_t>(__builtin_ctz(held))].pop_back();
    mHeld.pop_back();
}

void ElementStack::watch(std::string_view tag, int group) {
    const uint16_t slot = tagSlot(tag);
    const auto bit = static_cast<uint8_t>(1u << group);
    // Names that share a slot share its count, so a slot already watched by this group must not be
    // added again. Otherwise the elements open now are added at once, and count() follows later
    // changes.
    if (mWatched[slot] & bit) return;
    mWatched[slot] |= bit;
    mWatchedOpen[static_cast<size_t>(group)] += mTagCounts[slot];
}

inline void ElementStack::countTop() {
    mSlots.push_back(tagSlot(mFrames.back().tag));
    count(mSlots.back(), 1);
    countTraits(mFrames.back().traits, 1);
}

inline void ElementStack::uncountTop() {
    count(mSlots.back(), -1);
    countTraits(mFrames.back().traits, -1);
    mSlots.pop_back();
}

void ElementStack::push(TagFrame frame) {
    mFrames.push_back(std::move(frame));
    countTop();
    // The mask entry has to exist before addHoldersFrom writes to it.
    mHeld.push_back(0);
    addHoldersFrom(mFrames.size() - 1);
}

void ElementStack::push(const std::string& tag, Traits traits) {
    TagFrame& frame = mFrames.emplace_back();
    frame.tag = tag;
    frame.traits = traits;
    countTop();
    mHeld.push_back(0);
}

void ElementStack::markTop(Traits traits) {
    if (mFrames.empty()) return;
    // Only traits the frame lacks are counted: popping subtracts each trait once, so counting one
    // twice would leave openWith too high for good.
    const Traits added = traits & ~mFrames.back().traits;
    mFrames.back().traits |= added;
    countTraits(added, 1);
}

void ElementStack::pop() {
    if (mFrames.empty()) return;
    uncountTop();
    popHolders();
    mFrames.pop_back();
}

TagFrame ElementStack::takeTop() {
    // The stack must not be empty here, unlike in pop. The counts are taken back first because
    // they read the traits of the frame that is about to be moved out.
    uncountTop();
    popHolders();
    TagFrame frame = std::move(mFrames.back());
    mFrames.pop_back();
    return frame;
}

void ElementStack::erase(size_t index) {
    if (index >= mFrames.size()) return;
    if (index + 1 == mFrames.size()) return pop();
    // Removing frame 2 of five turns frames 3 and 4 into 2 and 3, so the frame indices in their
    // holders go stale too. That is why the holders are rebuilt from the gap upwards, while the
    // slot and traits are read before the entries go.
    count(mSlots[index], -1);
    countTraits(mFrames[index].traits, -1);
    dropHoldersFrom(index);
    const auto at = static_cast<std::ptrdiff_t>(index);
    mFrames.erase(mFrames.begin() + at);
    mHeld.erase(mHeld.begin() + at);
    mSlots.erase(mSlots.begin() + at);
    addHoldersFrom(index);
}

AttributeMap ElementStack::eraseTakingAttributes(size_t index) {
    if (index >= mFrames.size()) return {};
    // The holders of the frame point into the entries, which move along;
    // erasing drops them without reading them.
    AttributeMap attributes = std::move(mFrames[index].attributes);
    erase(index);
    return attributes;
}

void ElementStack::clear() {
    // The watched tags in mWatched survive, so groups go on counting for the next elements pushed.
    mTagCounts.fill(0);
    mWatchedOpen.fill(0);
    mTraitCounts.fill(0);
    mFrames.clear();
    mHeld.clear();
    mSlots.clear();
    for (auto& holders : mHolders) holders.clear();
}

void ElementStack::set(const std::string& key, Attribute&& value) {
    if (mFrames.empty()) return;
    // The holder is set before the value arrives, which works because the assignment fills the
    // entry it already points at.
    topSlot(key) = std::move(value);
}

void ElementStack::set(const std::string& key, const Attribute& value) {
    if (mFrames.empty()) return;
    topSlot(key) = value;
}

void ElementStack::set(const Attribute& value) {
    if (mFrames.empty()) return;
    topSlot(value.name()) = value;
}

void ElementStack::set(Attribute&& value) {
    if (mFrames.empty()) return;
    Attribute& slot = topSlot(value.name());
    slot = std::move(value);
}

// The top frame's attribute of the key, made when new, with the holders
// pointing at it (and at the others, when making it moved them).
Attribute& ElementStack::topSlot(const std::string& key) {
    auto& attributes = mFrames.back().attributes;
    const auto* before = attributes.data();
    Attribute& slot = attributes[key];
    // A new data address means the entries went to other storage and the frame's pointers are
    // stale; a frame without holders has none to mend. The rebuild may already include the new
    // key, in which case noteTopValue just sets the same pointer again.
    if (attributes.data() != before && mHeld.back() != 0) {
        const size_t top = mFrames.size() - 1;
        dropHoldersFrom(top);
        addHoldersFrom(top);
    }
    noteTopValue(key, slot);
    return slot;
}

void ElementStack::noteTopValue(const std::string& key, const Attribute& slot) {
    int tracked = trackedIndex(key);
    if (tracked < 0) return;
    const size_t top = mFrames.size() - 1;
    const auto bit = static_cast<uint16_t>(1u << tracked);
    auto& holders = mHolders[static_cast<size_t>(tracked)];
    // A frame has at most one holder for a property, and the top frame's is the last in the list.
    if (mHeld[top] & bit) {
        holders.back().value = &slot;
    } else {
        holders.push_back({top, &slot});
        mHeld[top] |= bit;
    }
}

void ElementStack::rename(const std::string& oldKey, const std::string& newKey) {
    if (mFrames.empty()) return;
    auto& attributes = mFrames.back().attributes;
    const size_t before = attributes.size();
    if (!attributes.rename(oldKey, newKey)) return;
    // When no entry moved and no holder named the old key, the new key is
    // the only one to note.
    if (attributes.size() == before && trackedIndex(oldKey) < 0) return noteTopValue(newKey, attributes.at(newKey));
    const size_t top = mFrames.size() - 1;
    dropHoldersFrom(top);
    addHoldersFrom(top);
}

void ElementStack::drop(const std::string& key) {
    if (mFrames.empty() || mFrames.back().attributes.erase(key) == 0) return;
    // Besides mending moved entries, the rebuild forgets a dropped tracked key, so nearest falls
    // back to the value of a lower frame.
    const size_t top = mFrames.size() - 1;
    dropHoldersFrom(top);
    addHoldersFrom(top);
}

void ElementStack::mark(size_t index, std::span<Attribute> values) {
    auto& attributes = mFrames[index].attributes;
    const auto* before = attributes.data();
    bool tracked = false;
    for (Attribute& value : values) {
        tracked = tracked || trackedIndex(value.name()) >= 0;
        Attribute& slot = attributes[value.name()];
        slot = std::move(value);
    }
    // An untracked key matters only if it moved entries that holders point at. The frame may lie
    // below others, and its holder has to stand beneath theirs, so the rebuild covers the frames
    // above it as well.
    if (!tracked && (attributes.data() == before || mHeld[index] == 0)) return;
    dropHoldersFrom(index);
    addHoldersFrom(index);
}

// Erasing moves the attributes after the key: the frame's holders are made
// again when it holds any.
bool ElementStack::unmark(size_t index, const std::string& key) {
    if (mFrames[index].attributes.erase(key) == 0) return false;
    if (mHeld[index] != 0) {
        dropHoldersFrom(index);
        addHoldersFrom(index);
    }
    return true;
}

const Attribute* ElementStack::nearest(Property property) const {
    const auto& holders = mHolders[static_cast<size_t>(property)];
    return holders.empty() ? nullptr : holders.back().value;
}

const Attribute* ElementStack::nearest(const std::string& key) const {
    int tracked = trackedIndex(key);
    if (tracked >= 0) return nearest(static_cast<Property>(tracked));
    for (auto frame = mFrames.rbegin(); frame != mFrames.rend(); ++frame) {
        auto found = frame->attributes.find(key);
        if (found != frame->attributes.end()) return &found->second;
    }
    return nullptr;
}
