#include "support/numbers.h"

#include <charconv>

// Six significant digits in the shortest of fixed and scientific notation,
// as a stream's default format (and printf's %g) writes them.
std::string formatNumber(double value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}
