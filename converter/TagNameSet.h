#pragma once
// A fixed set of tag names with fast membership tests: the scanner and the
// grammar ask for every tag whether it is a single tag, drops the space that
// follows it, or ends a paragraph. Open addressing over a power-of-two table.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TagNameSet {
public:
    TagNameSet() = default;
    TagNameSet(std::initializer_list<const char*> names) {
        for (const char* name : names) insert(name);
    }

    void insert(std::string_view name) {
        if (count(name)) return;
        if ((mSize + 1) * 2 > mSlots.size()) grow();
        place(std::string(name));
        ++mSize;
    }

    size_t count(std::string_view name) const {
        if (mSlots.empty()) return 0;
        for (size_t i = hash(name) & mask();; i = (i + 1) & mask()) {
            const Slot& slot = mSlots[i];
            if (!slot.used) return 0;
            if (slot.name == name) return 1;
        }
    }

    size_t size() const { return mSize; }

private:
    struct Slot {
        bool used = false;
        std::string name;
    };

    static size_t hash(std::string_view name) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }

    size_t mask() const { return mSlots.size() - 1; }

    void place(std::string name) {
        size_t i = hash(name) & mask();
        while (mSlots[i].used) i = (i + 1) & mask();
        mSlots[i] = Slot{true, std::move(name)};
    }

    void grow() {
        std::vector<Slot> old = std::move(mSlots);
        mSlots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        for (auto& slot : old)
            if (slot.used) place(std::move(slot.name));
    }

    std::vector<Slot> mSlots;
    size_t mSize = 0;
};
