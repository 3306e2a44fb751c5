#pragma once
// Markup assembled without allocations (tables, the outline): short pieces held by value
// (letter codes, reals) and a builder that collects whole lines, to be
// written at once. A table writes dozens of short pieces per cell; copying
// literals whose length is known when compiled, into a buffer that lives on
// the stack, keeps that cheap.

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

// A short text held by value: a letter code or a number.
class ShortText {
public:
    static constexpr size_t kCapacity = 15;

    constexpr ShortText() = default;
    // The text, cut at kCapacity bytes.
    constexpr explicit ShortText(std::string_view text) : mLength(static_cast<uint8_t>(std::min(text.size(), kCapacity))) {
        for (size_t i = 0; i < mLength; ++i) mText[i] = text[i];
    }
    constexpr bool empty() const { return mLength == 0; }
    constexpr size_t size() const { return mLength; }
    constexpr std::string_view view() const { return {mText, mLength}; }
    constexpr operator std::string_view() const { return view(); }
    // All kCapacity bytes: the text and the zeros after it.
    const char* storage() const { return mText; }

private:
    char mText[kCapacity] = {};
    uint8_t mLength = 0;
};

class TexBuilder {
public:
    TexBuilder() = default;
    TexBuilder(const TexBuilder&) = delete;
    TexBuilder& operator=(const TexBuilder&) = delete;

    template <size_t N>
    TexBuilder& operator<<(const char (&literal)[N]) {
        return append(literal, N - 1);
    }
    TexBuilder& operator<<(std::string_view text) { return append(text.data(), text.size()); }
    TexBuilder& operator<<(char c) { return append(&c, 1); }
    // A short text is copied whole, a length known when compiled, and the
    // bytes past its end are dropped again.
    TexBuilder& operator<<(const ShortText& text) {
        std::memcpy(extend(ShortText::kCapacity), text.storage(), ShortText::kCapacity);
        mLength -= ShortText::kCapacity - text.size();
        return *this;
    }
    // Integers in decimal.
    template <std::integral T>
        requires(!std::same_as<T, char> && !std::same_as<T, bool>)
    TexBuilder& operator<<(T value) {
        char digits[24];
        return append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
    }
    // Appends a copy of what lies between the offsets from and to.
    TexBuilder& appendAgain(size_t from, size_t to) {
        char* end = extend(to - from);
        std::memcpy(end, mData + from, to - from);
        return *this;
    }

    std::string_view view() const { return {mData, mLength}; }
    size_t size() const { return mLength; }
    // Drops what was appended after the first length bytes.
    void truncate(size_t length) { mLength = std::min(length, mLength); }
    void clear() { mLength = 0; }

private:
    TexBuilder& append(const char* text, size_t length) {
        std::memcpy(extend(length), text, length);
        return *this;
    }
    // Makes room for length more bytes and counts them; returns where they go.
    char* extend(size_t length) {
        if (mCapacity - mLength < length) grow(length);
        char* end = mData + mLength;
        mLength += length;
        return end;
    }
    void grow(size_t length);

    static constexpr size_t kInline = 1024;
    char mInline[kInline];
    std::unique_ptr<char[]> mHeap;
    char* mData = mInline;
    size_t mLength = 0;
    size_t mCapacity = kInline;
};
