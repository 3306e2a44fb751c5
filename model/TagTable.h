#pragma once
// Tables keyed by tag name, looked up for every tag of a page: whether a name
// is a single tag, drops the space after it or ends a paragraph, and which
// handler it has. Open addressing over a power-of-two table of slots.

#include "support/strings.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline bool sameTagName(std::string_view a, std::string_view b) {
    return sameShortText(a, b);
}

// A hash of a tag name from its length and three of its bytes (the first,
// the middle and the last): names are short and mostly differ there, and
// those that share them are told apart by comparing the names.
inline size_t tagNameHash(std::string_view name) {
    if (name.empty()) return 0;
    const auto byte = [name](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(name[i])); };
    const uint64_t key = name.size() | byte(0) << 8 | byte(name.size() / 2) << 16 | byte(name.size() - 1) << 24;
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
}

template <typename Value>
class TagTable {
public:
    struct Entry {
        std::string first;
        Value second{};
        bool used = false;
    };

    // The entry for the name, or end() (null) when there is none.
    Entry* find(std::string_view name) { return const_cast<Entry*>(std::as_const(*this).find(name)); }
    const Entry* find(std::string_view name) const {
        if (mSlots.empty()) return nullptr;
        for (size_t i = hash(name) & mask();; i = (i + 1) & mask()) {
            const Entry& slot = mSlots[i];
            if (!slot.used) return nullptr;
            if (sameTagName(slot.first, name)) return &slot;
        }
    }
    const Entry* end() const { return nullptr; }
    size_t count(std::string_view name) const { return find(name) ? 1 : 0; }
    size_t size() const { return mSize; }

    // The value for the name, made when the name is new.
    Value& operator[](std::string_view name) {
        if (Entry* found = find(name)) return found->second;
        if ((mSize + 1) * 2 > mSlots.size()) grow();
        ++mSize;
        return place(Entry{std::string(name), Value{}, true}).second;
    }

private:
    static size_t hash(std::string_view name) { return tagNameHash(name); }

    size_t mask() const { return mSlots.size() - 1; }

    Entry& place(Entry entry) {
        size_t i = hash(entry.first) & mask();
        while (mSlots[i].used) i = (i + 1) & mask();
        mSlots[i] = std::move(entry);
        return mSlots[i];
    }

    void grow() {
        std::vector<Entry> old = std::move(mSlots);
        mSlots.assign(old.empty() ? 16 : old.size() * 2, Entry{});
        for (auto& slot : old)
            if (slot.used) place(std::move(slot));
    }

    std::vector<Entry> mSlots;
    size_t mSize = 0;
};

// A set of tag names.
class TagNameSet : public TagTable<bool> {
public:
    TagNameSet() = default;
    TagNameSet(std::initializer_list<const char*> names) {
        for (const char* name : names) insert(name);
    }
    void insert(std::string_view name) { (*this)[name] = true; }
};
