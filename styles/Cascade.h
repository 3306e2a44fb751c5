#pragma once
// The cascade: of the declarations that apply to an element, each property
// takes the one with the greatest place, by importance and origin ("!important"
// in a sheet, then in the style attribute, above plain declarations of the
// style attribute, above plain ones of the sheets), then specificity, then
// source order.

#include "model/Attribute.h"
#include "styles/StyleRules.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CascadedStyle {
public:
    // The winning value of the property, or null; valid while the rules and
    // the style attribute it came from stay.
    const std::string* get(std::string_view name) const;
    bool empty() const { return mEntries.empty(); }
    void clear() {
        mEntries.clear();
        if (!mIndex.empty()) mIndex.clear();
    }
    void offer(const Declaration& declaration, bool styleAttribute, uint32_t specificity, uint32_t order);

private:
    struct Entry {
        std::string_view name;
        const std::string* value;
        uint64_t place;
    };
    // The position of the property's entry; kNone when it has none.
    static constexpr size_t kNone = SIZE_MAX;
    size_t find(std::string_view name) const;

    std::vector<Entry> mEntries;
    // Positions by name, kept once an element has many properties: a few
    // are found faster by looking at each.
    static constexpr size_t kIndexedFrom = 16;
    std::unordered_map<std::string_view, size_t> mIndex;
};

// A declaration block as the cascade takes it: "!important" taken off the
// values, and shorthands (background, font, margin, padding, list-style,
// break-*) written out as the properties they set; a property the block
// names itself wins over the same property set through a shorthand.
Declarations read_declarations(const std::map<std::string, Attribute>& block);
