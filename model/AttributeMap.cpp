/*
 * Finds, adds, removes and renames attributes, with each lookup by name going through indexOf. The
 * hash index holds positions in the vector, so a change that shifts or renames entries must
 * rebuild it, or indexOf would lead to the wrong entry.
 */
#include "model/AttributeMap.h"

#include <stdexcept>
#include <tuple>

namespace {

// Names are short: a plain loop beats a call into the library.
bool sameName(const std::string& key, std::string_view name) {
    if (key.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (key[i] != name[i]) return false;
    return true;
}

}  // namespace

size_t AttributeMap::indexOf(std::string_view name) const {
    if (mIndex) {
        auto found = mIndex->find(std::string(name));
        return found == mIndex->end() ? size() : found->second;
    }
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (sameName(mEntries[i].first, name)) return i;
    return size();
}

const Attribute& AttributeMap::at(std::string_view name) const {
    size_t i = indexOf(name);
    if (i == size()) throw std::out_of_range("no attribute " + std::string(name));
    return mEntries[i].second;
}

Attribute& AttributeMap::operator[](std::string_view name) {
    size_t i = indexOf(name);
    if (i < size()) return mEntries[i].second;
    if (mEntries.empty()) mEntries.reserve(8);
    mEntries.emplace_back(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple());
    // The new entry's position is i, the size before it was added. The 17th name is the one that
    // brings the index into being.
    if (mIndex) mIndex->emplace(std::string(name), i);
    else if (size() > kIndexed) rebuildIndex();
    return mEntries.back().second;
}

size_t AttributeMap::erase(std::string_view name) {
    size_t i = indexOf(name);
    if (i == size()) return 0;
    mEntries.erase(begin() + static_cast<std::ptrdiff_t>(i));
    if (mIndex) rebuildIndex();
    return 1;
}

bool AttributeMap::rename(std::string_view from, std::string_view to) {
    if (from == to) return count(from) != 0;
    size_t i = indexOf(from);
    if (i == size()) return false;
    const size_t j = indexOf(to);
    if (j < size()) {
        mEntries.erase(begin() + static_cast<std::ptrdiff_t>(j));
        // Erasing an entry before i moves it down by one: with a, b, c, renaming c to a erases
        // position 0, and c is then at 1.
        if (j < i) --i;
    }
    // Only the key changes; the Attribute's own name() still gives the name it was made with.
    mEntries[i].first.assign(to);
    if (mIndex) rebuildIndex();
    return true;
}

void AttributeMap::rebuildIndex() {
    mIndex.reset();
    // After an erase brings the map back to 16 entries, lookups scan the vector again.
    if (size() <= kIndexed) return;
    mIndex = std::make_unique<std::unordered_map<std::string, size_t>>();
    for (size_t i = 0; i < mEntries.size(); ++i) mIndex->emplace(mEntries[i].first, i);
}
