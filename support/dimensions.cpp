/*
 * Keeps lengths within the range TeX accepts and converts them from and to text. A caller working
 * in another unit passes that unit's size in points, and both forms of withinTeX clamp to the
 * whole-unit bound that largest gives. The parser, points, turns down a length over the limit
 * instead of clamping it, while decimal checks no range.
 */
#include "support/dimensions.h"

#include "support/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace dimensions {

namespace {

// Units TeX knows, with their size in points; em and ex as the preamble's
// 10-point font has them.
const std::array<std::pair<std::string_view, double>, 11> kUnits = {{
    {"pt", 1}, {"pc", 12}, {"in", 72.27}, {"bp", 72.27 / 72}, {"cm", 72.27 / 2.54},
    {"mm", 72.27 / 25.4}, {"dd", 1238.0 / 1157}, {"cc", 12 * 1238.0 / 1157},
    {"sp", 1.0 / 65536}, {"em", 10}, {"ex", 4.30554}}};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// The cast drops the fraction: for big points, 16383.99998 / 1.00375 is about 16322.79, so the
// bound is 16322.
long long largest(double pointsPerUnit) {
    return static_cast<long long>(kMaxPoints / pointsPerUnit);
}

double withinTeX(double value, double pointsPerUnit) {
    auto limit = static_cast<double>(largest(pointsPerUnit));
    // std::clamp would hand NaN back unchanged, since each of its comparisons with NaN is false.
    if (std::isnan(value)) return 0;
    return std::clamp(value, -limit, limit);
}

long long withinTeX(long long value, double pointsPerUnit) {
    long long limit = largest(pointsPerUnit);
    return std::clamp(value, -limit, limit);
}

std::string decimal(double value) {
    std::string text = formatNumber(value);
    if (text.find('e') == std::string::npos) return text;
    char digits[400];  // room for any double in fixed notation
    auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
    std::string fixed(digits, end);
    while (fixed.back() == '0') fixed.pop_back();
    if (fixed.back() == '.') fixed.pop_back();
    // -0.0000001 is written as "-0.000000", stripped to "-0", and loses its sign here.
    return fixed == "-0" ? "0" : fixed;
}

std::optional<double> points(std::string_view text) {
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t digits = 0;
    while (at < text.size() && isDigit(text[at])) ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) ++at, ++digits;
    }
    // Digits on both sides of the point count together, so ".5in" and "5.in" pass but ".in" fails;
    // a blank before the unit leaves three characters and fails too.
    if (digits == 0 || text.size() - at != 2) return std::nullopt;
    std::string unit{lower(text[at]), lower(text[at + 1])};
    auto found = std::find_if(kUnits.begin(), kUnits.end(), [&unit](const auto& u) { return u.first == unit; });
    if (found == kUnits.end()) return std::nullopt;
    double length = std::strtod(std::string(text.substr(0, at)).c_str(), nullptr) * found->second;
    if (std::fabs(length) > kMaxPoints) return std::nullopt;
    return length;
}

}  // namespace dimensions
