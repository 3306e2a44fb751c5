#include "tables/letter_code.h"

std::string letter_code(uint64_t n) {
    char digits[16];
    char* end = digits + sizeof digits;
    char* first = end;
    do {
        *--first = static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n > 0);
    return std::string(first, end);
}
