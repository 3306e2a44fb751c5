/*
 * Copies a number's letters from their by-value form into a string.
 */
#include "latex/letter_code.h"

std::string letter_code(uint64_t n) {
    return std::string(letterCodeText(n).view());
}
