#pragma once
// Numbers in the names of LaTeX commands, boxes and lengths: TeX names hold
// no digits, so a number n is written in base 26 with the digits a to z
// (0 is "a", 25 "z", 26 "ba", 676 "baa").

#include "latex/tex_text.h"

#include <cstdint>
#include <string>

#include <array>

std::string letter_code(uint64_t n);

namespace letter_codes {

constexpr ShortText compute(uint64_t n) {
    char digits[16] = {};
    size_t first = sizeof digits;
    do {
        digits[--first] = static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return ShortText(std::string_view(digits + first, sizeof digits - first));
}

// The codes of the cells, rows and tables of most pages, worked out when
// the program is compiled.
inline constexpr auto kFirst = [] {
    std::array<ShortText, 1024> codes;
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = compute(i);
    return codes;
}();

}  // namespace letter_codes

// The same letters held by value, for markup assembled on the spot.
inline ShortText letterCodeText(uint64_t n) {
    return n < letter_codes::kFirst.size() ? letter_codes::kFirst[n] : letter_codes::compute(n);
}
