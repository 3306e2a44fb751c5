/*
 * Moves a full builder's text into a larger heap buffer.
 */
#include "latex/tex_text.h"

void TexBuilder::grow(size_t length) {
    size_t capacity = std::max(2 * mCapacity, mLength + length);
    auto larger = std::make_unique<char[]>(capacity);
    std::memcpy(larger.get(), mData, mLength);
    // This frees any earlier heap block, so the copy comes first.
    mHeap = std::move(larger);
    mData = mHeap.get();
    mCapacity = capacity;
}
