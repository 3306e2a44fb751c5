#pragma once
// The attributes of one open element, by name, in the order they were set.
// An element has a handful: they sit in one vector, so that a frame costs
// one allocation, and a lookup compares a few short names. Past kIndexed
// entries a hash index takes over the lookups, so that a tag with thousands
// of attributes still costs time in proportion to their number.
//
// Adding a name may move the entries (as a vector's growth does), and so
// may erasing one: a pointer to an entry holds until the map next changes
// shape. Moving the map moves no entry.

#include "model/Attribute.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class AttributeMap {
public:
    AttributeMap() = default;
    AttributeMap(const AttributeMap& other) : mEntries(other.mEntries) { rebuildIndex(); }
    AttributeMap(AttributeMap&&) noexcept = default;
    AttributeMap& operator=(const AttributeMap& other) {
        mEntries = other.mEntries;
        rebuildIndex();
        return *this;
    }
    AttributeMap& operator=(AttributeMap&&) noexcept = default;

    using value_type = std::pair<std::string, Attribute>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return mEntries.begin(); }
    iterator end() { return mEntries.end(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }
    bool empty() const { return mEntries.empty(); }
    size_t size() const { return mEntries.size(); }
    // Where the entries are now: a change tells that they moved.
    const value_type* data() const { return mEntries.data(); }

    iterator find(std::string_view name) { return begin() + static_cast<std::ptrdiff_t>(indexOf(name)); }
    const_iterator find(std::string_view name) const { return begin() + static_cast<std::ptrdiff_t>(indexOf(name)); }
    size_t count(std::string_view name) const { return indexOf(name) < size() ? 1 : 0; }
    // The attribute of the name; std::out_of_range when there is none.
    const Attribute& at(std::string_view name) const;

    // The attribute of the name, made (empty) when the name is new.
    Attribute& operator[](std::string_view name);
    // Takes the name away; 0 when it was not there.
    size_t erase(std::string_view name);
    // Gives the attribute of one name another name, in place of any
    // attribute that had it; false when the first name is not there.
    bool rename(std::string_view from, std::string_view to);

private:
    static constexpr size_t kIndexed = 16;
    // The position of the name, or size() when it is not there.
    size_t indexOf(std::string_view name) const;
    void rebuildIndex();

    std::vector<value_type> mEntries;
    // Made only past kIndexed entries.
    std::unique_ptr<std::unordered_map<std::string, size_t>> mIndex;
};
