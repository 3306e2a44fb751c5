#pragma once
// Lengths as TeX reads them. TeX takes no dimension above \maxdimen
// (16383.99998pt) and no number in exponent form, so every length the
// document states from page or command-line values is kept within that
// limit and written in plain decimal form.

#include <optional>
#include <string>
#include <string_view>

namespace dimensions {

// The largest length TeX takes, in points.
constexpr double kMaxPoints = 16383.99998;
// Points in one unit.
constexpr double kPointsPerBigPoint = 72.27 / 72;

// The value, in units of the given size in points, brought within what TeX
// can hold (the bound rounded down to a whole unit, so that writing it with
// six significant digits cannot round it past the limit).
double withinTeX(double value, double pointsPerUnit = 1);
long long withinTeX(long long value, double pointsPerUnit = 1);
// The largest whole number of units of that size that TeX holds.
long long largest(double pointsPerUnit);

// At most six significant digits and no trailing zeros, as the stream's
// default format writes them ("0.5", "4.16667", "3"), but never with an
// exponent: values below a millionth are written in fixed notation.
std::string decimal(double value);

// The length in points of a text that is one TeX dimension within TeX's
// limits: an optional sign, a decimal number and a unit (pt, pc, in, bp, cm,
// mm, dd, cc, sp, em, ex, in any case), nothing else; em and ex at the
// preamble's 10-point font. Empty for any other text.
std::optional<double> points(std::string_view text);

}  // namespace dimensions
