#pragma once
// The open elements, bottom (the base frame) first. For the properties that
// are looked up on every element (the font, colour and alignment the
// formatting writes, and the table attributes cells inherit), a stack of
// the frames holding a value is kept beside it, so that a lookup costs the
// same however deep the elements nest.

#include "model/ElementRow.h"
#include "model/TagFrame.h"
#include "model/TagTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Property : uint8_t {
    FontSize,
    FontName,
    FontSeries,
    FontShape,
    FontColor,
    ParAlign,
    BgColor,
    Border,
    CellSpacing,
    CellPadding,
    Width,
    Size,
    TableAlign,
    TextDecoration,  // "underline", "line-through" or "none"
    TextTransform,   // "uppercase", "lowercase", "capitalize" or "none"
    Count
};
static_assert(static_cast<int>(Property::Count) <= 16, "a frame holds its properties in 16 bits");

// The frame key of a property ("@@@font_size", "bgcolor"). Formatting
// properties have keys no attribute of the page can have.
const std::string& propertyKey(Property property);

class ElementStack {
public:
    const std::vector<TagFrame>& frames() const { return mFrames; }
    bool empty() const { return mFrames.empty(); }
    size_t size() const { return mFrames.size(); }
    const TagFrame& top() const { return mFrames.back(); }

    void push(TagFrame frame);
    // Pushes a frame without attributes.
    void push(const std::string& tag, Traits traits = 0);
    void pop();
    // Takes the top frame off, to be pushed again once the frames it closes
    // are gone.
    TagFrame takeTop();
    void erase(size_t index);
    // Erases the frame at the index and gives back its attributes.
    AttributeMap eraseTakingAttributes(size_t index);
    void clear();

    // Attributes of the top frame.
    void set(const std::string& key, Attribute&& value);
    void set(const std::string& key, const Attribute& value);
    void set(const Attribute& value);
    void set(Attribute&& value);
    void rename(const std::string& oldKey, const std::string& newKey);
    void drop(const std::string& key);
    // Marks a frame with a key, or takes the mark away (false when the
    // frame had none).
    void mark(size_t index, Attribute value) { mark(index, std::span<Attribute>(&value, 1)); }
    void mark(size_t index, std::span<Attribute> values);
    bool unmark(size_t index, const std::string& key);

    // False when no open element has the tag name; true when one may have it.
    bool mayBeOpen(std::string_view tag) const { return mTagCounts[tagSlot(tag)] != 0; }
    // At least the number of open elements with the tag name.
    int openCountBound(std::string_view tag) const { return mTagCounts[tagSlot(tag)]; }
    // Tag names whose open elements are counted together, in one of a few
    // groups, as they open and close: watchedOpenBound(group) is at least
    // their number, at no cost to ask.
    static constexpr int kWatchGroups = 2;
    void watch(std::string_view tag, int group);
    int watchedOpenBound(int group) const { return mWatchedOpen[static_cast<size_t>(group)]; }
    // Gives the top frame further traits (marks of the style sheets).
    void markTop(Traits traits);
    // The number of open elements with the trait (one trait), at no cost
    // to ask.
    int openWith(Traits trait) const { return mTraitCounts[traitIndex(trait)]; }

    // The nearest frame's value, or null; valid until the stack changes.
    const Attribute* nearest(Property property) const;
    const Attribute* nearest(const std::string& key) const;

private:
    static constexpr size_t kProperties = static_cast<size_t>(Property::Count);
    // A frame's value of a property. The values live in the frames' maps,
    // whose entries stay put when the frames move; when a frame's entries
    // move, its holders are made again.
    struct Holder {
        size_t frame;
        const Attribute* value;
    };

    // Tag names counted by a hash: a lookup of a name that no open element
    // has costs the same at any depth.
    static constexpr size_t kTagSlots = 1024;
    static uint16_t tagSlot(std::string_view tag) { return static_cast<uint16_t>(tagNameHash(tag) % kTagSlots); }
    static size_t traitIndex(Traits trait) { return static_cast<size_t>(__builtin_ctz(trait)); }
    void countTraits(Traits traits, int change) {
        for (; traits != 0; traits &= traits - 1) mTraitCounts[traitIndex(traits)] += change;
    }
    // Counts the frame on top in, or out; the same for a frame's slot.
    void countTop();
    void uncountTop();
    void count(uint16_t slot, int change) {
        mTagCounts[slot] += change;
        if (uint8_t groups = mWatched[slot])
            for (size_t group = 0; group < kWatchGroups; ++group)
                if (groups & (1u << group)) mWatchedOpen[group] += change;
    }

    // The holders of the frames from index up are taken off, and put on
    // again from their attributes.
    void dropHoldersFrom(size_t index);
    void addHoldersFrom(size_t index);
    void popHolders();
    Attribute& topSlot(const std::string& key);
    // Notes that the top frame now holds the value of the key.
    void noteTopValue(const std::string& key, const Attribute& slot);

    std::vector<TagFrame> mFrames;
    // For each frame, the properties it holds, one bit each, and the slot
    // its tag name is counted in.
    std::vector<uint16_t> mHeld;
    std::vector<uint16_t> mSlots;
    // For each property, the frames holding it, bottom first.
    std::array<std::vector<Holder>, kProperties> mHolders;
    std::array<int32_t, kTagSlots> mTagCounts{};
    std::array<uint8_t, kTagSlots> mWatched{};  // one bit for each group
    std::array<int32_t, kWatchGroups> mWatchedOpen{};
    std::array<int32_t, kTraitCount> mTraitCounts{};
};
