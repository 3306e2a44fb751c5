/*
 * Stores the open elements and, beside each frame, a row of pointers to the nearest value of each
 * tracked property, so looking one up takes a single array read instead of a walk. mFrames and
 * mHolders always have the same length, and a row starts as a copy of the row below it. Changes at
 * the top touch one row; changes further down rebuild the rows from there upwards.
 */
#include "converter/ElementStack.h"

#include <iterator>
#include <type_traits>

namespace {

constexpr size_t kTracked = static_cast<size_t>(Property::Count);

// Indexed by the value of Property, so the order here has to match that enumeration.
const std::array<std::string, kTracked> kKeys = {
    "@@@font_size", "@@@font_name", "@@@font_series", "@@@font_shape", "@@@font_color", "@@@par_align",
    "bgcolor",      "border",       "cellspacing",    "cellpadding",   "width",         "size"};

// The property a key stands for, or -1. Most keys are told apart by their
// length and first byte alone.
int trackedIndex(std::string_view key) {
    // The bounds are the lengths of the shortest key, "size" (4), and the longest,
    // "@@@font_series" (14); a new key outside them would never be found.
    if (key.size() < 4 || key.size() > 14) return -1;
    for (size_t i = 0; i < kTracked; ++i)
        if (kKeys[i].size() == key.size() && kKeys[i][0] == key[0] && kKeys[i] == key) return static_cast<int>(i);
    return -1;
}

// The holders point into the attribute maps. Moving a map keeps its entries where they are, but if
// the vector copied frames as it grew, the pointers would be left dangling.
static_assert(std::is_nothrow_move_constructible_v<TagFrame>,
              "frames must move without copying their attribute maps");

}  // namespace

const std::string& propertyKey(Property property) {
    return kKeys[static_cast<size_t>(property)];
}

// The holders of a frame: those of the frame below, and itself for the
// properties it sets.
void ElementStack::refresh(size_t index) {
    Holders& holders = mHolders[index];
    if (index == 0) holders.fill(nullptr);
    else holders = mHolders[index - 1];
    for (const auto& entry : mFrames[index].attributes) {
        int tracked = trackedIndex(entry.first);
        if (tracked >= 0) holders[static_cast<size_t>(tracked)] = &entry.second;
    }
}

// Runs upwards because each row copies the one below, which must already be correct.
void ElementStack::refreshFrom(size_t index) {
    for (size_t i = index; i < mFrames.size(); ++i) refresh(i);
}

void ElementStack::push(TagFrame frame) {
    // Counted before the move, which may leave the tag empty.
    count(frame, 1);
    mFrames.push_back(std::move(frame));
    mHolders.emplace_back();
    refresh(mFrames.size() - 1);
}

void ElementStack::push(const std::string& tag) {
    mFrames.emplace_back().tag = tag;
    count(mFrames.back(), 1);
    // A new frame sets no properties yet, so it takes over the row below without a scan.
    if (mHolders.empty()) mHolders.emplace_back().fill(nullptr);
    else mHolders.push_back(mHolders.back());
}

void ElementStack::pop() {
    if (mFrames.empty()) return;
    count(mFrames.back(), -1);
    mFrames.pop_back();
    mHolders.pop_back();
}

// Unlike pop, this needs a stack that is not empty.
TagFrame ElementStack::takeTop() {
    count(mFrames.back(), -1);
    TagFrame frame = std::move(mFrames.back());
    mFrames.pop_back();
    mHolders.pop_back();
    return frame;
}

void ElementStack::erase(size_t index) {
    if (index >= mFrames.size()) return;
    if (index + 1 == mFrames.size()) return pop();
    count(mFrames[index], -1);
    mFrames.erase(mFrames.begin() + static_cast<std::ptrdiff_t>(index));
    mHolders.erase(mHolders.begin() + static_cast<std::ptrdiff_t>(index));
    // Rows above may still point into the erased frame. If it set a size of 12 over a base of 10,
    // the frames that inherited 12 now get 10.
    refreshFrom(index);
}

void ElementStack::clear() {
    mTagCounts.fill(0);
    mFrames.clear();
    mHolders.clear();
}

void ElementStack::set(const std::string& key, Attribute value) {
    if (mFrames.empty()) return;
    Attribute& slot = mFrames.back().attributes[key];
    slot = std::move(value);
    int tracked = trackedIndex(key);
    // No frame lies above the top, so updating its own row is enough.
    if (tracked >= 0) mHolders.back()[static_cast<size_t>(tracked)] = &slot;
}

void ElementStack::set(const Attribute& value) {
    if (mFrames.empty()) return;
    Attribute& slot = mFrames.back().attributes[value.name()];
    slot = value;
    int tracked = trackedIndex(value.name());
    if (tracked >= 0) mHolders.back()[static_cast<size_t>(tracked)] = &slot;
}

void ElementStack::rename(const std::string& oldKey, const std::string& newKey) {
    if (mFrames.empty()) return;
    auto& attributes = mFrames.back().attributes;
    auto found = attributes.find(oldKey);
    if (found == attributes.end()) return;
    auto node = attributes.extract(found);
    node.key() = newKey;
    attributes.erase(newKey);
    attributes.insert(std::move(node));
    // The whole row is rebuilt: the old key falls back to the value below, and the new key may
    // have pointed to the entry just erased.
    refresh(mFrames.size() - 1);
}

// Sets a value on a frame at any depth; index must be valid. Frames above inherit it unless they
// set their own.
void ElementStack::mark(size_t index, const Attribute& value) {
    mFrames[index].attributes[value.name()] = value;
    if (trackedIndex(value.name()) >= 0) refreshFrom(index);
}

const Attribute* ElementStack::nearest(Property property) const {
    return mHolders.empty() ? nullptr : mHolders.back()[static_cast<size_t>(property)];
}

const Attribute* ElementStack::nearest(const std::string& key) const {
    int tracked = trackedIndex(key);
    if (tracked >= 0) return nearest(static_cast<Property>(tracked));
    // Keys that are not tracked, such as "align", have no holder and are searched from the top
    // down.
    for (auto frame = mFrames.rbegin(); frame != mFrames.rend(); ++frame) {
        auto found = frame->attributes.find(key);
        if (found != frame->attributes.end()) return &found->second;
    }
    return nullptr;
}
