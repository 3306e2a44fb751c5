#include "tables/letter_code.h"

#include <array>

namespace {

ShortText computeLetterCode(uint64_t n) {
    char digits[16];
    char* end = digits + sizeof digits;
    char* first = end;
    do {
        *--first = static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return ShortText(std::string_view(first, static_cast<size_t>(end - first)));
}

}  // namespace

// The codes of the cells, rows and tables of most pages are worked out once.
ShortText letterCodeText(uint64_t n) {
    static const auto kFirst = [] {
        std::array<ShortText, 1024> codes;
        for (size_t i = 0; i < codes.size(); ++i) codes[i] = computeLetterCode(i);
        return codes;
    }();
    return n < kFirst.size() ? kFirst[n] : computeLetterCode(n);
}

std::string letter_code(uint64_t n) {
    return std::string(letterCodeText(n).view());
}
