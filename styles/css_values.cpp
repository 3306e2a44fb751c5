/*
 * Reads the text of CSS property values into the codes, words and sizes used for printing. Most
 * functions trim the value and lower its case, then compare it with known words; lengths go
 * through splitNumber and absolutePixels. A value that is not understood gives an empty string,
 * -1, false or no value, depending on the return type, so a caller can tell most unknown values
 * from real ones.
 */
#include "styles/css_values.h"

#include "support/strings.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace css {

namespace {

// A number and the unit written after it ("12", "px"); false without a number.
bool splitNumber(const std::string& value, double& number, std::string& unit) {
    // strtod stops at the first character that is no part of a number, so "1.5em" gives 1.5 and
    // the unit "em". It also accepts words such as "inf" and "nan", which the finite test turns
    // away.
    const std::string text = lowerCase(trimBlanks(value));
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(number)) return false;
    unit = trimBlanks(std::string(end));
    return true;
}

// Pixels of an absolute length (a bare number is pixels); -1 when the unit
// is not absolute.
double absolutePixels(double number, const std::string& unit) {
    // The em, rem and ex here assume a 16 pixel font, as no parent size is known. A negative
    // length also comes out below zero, so callers testing for that refuse it together with
    // unknown units.
    if (unit.empty() || unit == "px") return number;
    if (unit == "pt") return number * 96 / 72;
    if (unit == "pc") return number * 16;
    if (unit == "in") return number * 96;
    if (unit == "cm") return number * 96 / 2.54;
    if (unit == "mm") return number * 96 / 25.4;
    if (unit == "em" || unit == "rem") return number * 16;
    if (unit == "ex") return number * 8;
    return -1;
}

// Sets 16 pixels to 10 points. A written "12pt" is scaled too: it is 16 pixels first, then 10
// points.
constexpr double kPointsPerPixel = 10.0 / 16;

}  // namespace

std::string alignment(const std::string& value) {
    const std::string word = lowerCase(trimBlanks(value));
    if (word == "left" || word == "start") return "left";
    if (word == "right" || word == "end") return "right";
    if (word == "center" || word == "-webkit-center" || word == "-moz-center") return "center";
    if (word == "justify") return "justify";
    return "";
}

std::optional<BoxSize> boxSize(const std::string& value) {
    double number;
    std::string unit;
    if (!splitNumber(value, number, unit) || number < 0) return std::nullopt;
    if (unit == "%") {
        // The limit is applied before rounding, so that a huge number still fits an int; the same
        // goes for pixels below. "12.6px" gives 13 and "50%" keeps its sign in the text.
        const int percent = static_cast<int>(std::lround(std::min(number, 1000.0)));
        return BoxSize{PERCENT_TYPE, percent, std::to_string(percent) + "%"};
    }
    const double pixels = absolutePixels(number, unit);
    if (pixels < 0) return std::nullopt;
    const int whole = static_cast<int>(std::lround(std::min(pixels, 100000.0)));
    return BoxSize{INT_TYPE, whole, std::to_string(whole)};
}

// Returns 0 for no border and -1 when nothing tells the width. A "none" or "hidden" in any of the
// three texts decides the result, whatever widths are given.
int borderPixels(const std::string& border, const std::string& width, const std::string& style) {
    int pixels = -1;
    bool none = false;
    auto read = [&](const std::string& words) {
        size_t start = 0;
        const std::string text = lowerCase(words);
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            const std::string word = text.substr(start, end - start);
            double number;
            std::string unit;
            if (word == "none" || word == "hidden") none = true;
            else if (word == "thin") pixels = 1;
            else if (word == "medium") pixels = 3;
            else if (word == "thick") pixels = 5;
            else if (splitNumber(word, number, unit) && absolutePixels(number, unit) >= 0)
                pixels = static_cast<int>(std::lround(std::min(absolutePixels(number, unit), 100.0)));
            else if (word == "solid" || word == "dotted" || word == "dashed" || word == "double" || word == "groove" ||
                     word == "ridge" || word == "inset" || word == "outset")
                pixels = pixels < 0 ? 3 : pixels;
            start = end + 1;
        }
    };
    // The width is read last because a later width replaces an earlier one: border "1px solid"
    // with width "thick" gives 5.
    read(border);
    read(style);
    read(width);
    if (none) return 0;
    return pixels;
}

std::string listNumbering(const std::string& value) {
    const std::string word = lowerCase(trimBlanks(value));
    if (word == "decimal" || word == "decimal-leading-zero") return "1";
    if (word == "lower-alpha" || word == "lower-latin") return "a";
    if (word == "upper-alpha" || word == "upper-latin") return "A";
    if (word == "lower-roman") return "i";
    if (word == "upper-roman") return "I";
    return "";
}

std::string decorationLine(const std::string& value) {
    const std::string text = lowerCase(value);
    // The line may stand among other words, as in "underline dotted"; when both lines are named,
    // underline wins.
    if (text.find("underline") != std::string::npos) return "underline";
    if (text.find("line-through") != std::string::npos) return "line-through";
    if (trimBlanks(text) == "none") return "none";
    return "";
}

std::string letterCase(const std::string& value) {
    const std::string word = lowerCase(trimBlanks(value));
    if (word == "uppercase" || word == "lowercase" || word == "capitalize" || word == "none") return word;
    return "";
}

bool breaksPage(const std::string& value) {
    const std::string word = lowerCase(trimBlanks(value));
    return word == "always" || word == "page" || word == "left" || word == "right";
}

int fontSeries(const std::string& weight) {
    const std::string word = lowerCase(trimBlanks(weight));
    if (word == "bold" || word == "bolder") return 1;
    if (word == "normal" || word == "lighter") return 0;
    double number;
    std::string unit;
    // Numeric weights split at 600: "500" gives 0 and "600" gives 1. A number with a unit is no
    // weight and gives -1.
    if (splitNumber(word, number, unit) && unit.empty()) return number >= 600 ? 1 : 0;
    return -1;
}

// The style is 0, 1 or 2 and small capitals add the bit 4, so italic with small-caps gives 5. A
// null pointer leaves its part out; -1 means neither told anything.
int fontShape(const std::string* style, const std::string* variant) {
    int code = -1;
    if (style) {
        const std::string word = lowerCase(trimBlanks(*style));
        if (word == "normal") code = 0;
        else if (word == "italic") code = 1;
        else if (word.starts_with("oblique")) code = 2;
    }
    if (variant) {
        const std::string word = lowerCase(trimBlanks(*variant));
        // The -1 needs its own case: all its bits are set, so adding 4 to it by "or" would leave
        // -1. A normal variant does not undo a style already read.
        if (word == "small-caps") code = code < 0 ? 4 : code | 4;
        else if (word == "normal" && code < 0) code = 0;
    }
    return code;
}

std::optional<double> fontSizePoints(const std::string& value, double parentSize) {
    static const std::array<std::pair<const char*, double>, 7> kKeywords = {{
        {"xx-small", 9}, {"x-small", 10}, {"small", 13}, {"medium", 16}, {"large", 18}, {"x-large", 24},
        {"xx-large", 32}}};
    const std::string text = lowerCase(trimBlanks(value));
    for (const auto& [keyword, pixels] : kKeywords)
        if (text == keyword) return pixels * kPointsPerPixel;
    if (text == "larger") return parentSize * 1.2;
    if (text == "smaller") return parentSize / 1.2;
    double number;
    std::string unit;
    if (!splitNumber(text, number, unit) || number < 0) return std::nullopt;
    // Units relative to the parent must be handled before absolutePixels, which would take em and
    // ex from a fixed 16 pixels. With a parent of 10 points, "120%" gives 12 and "1.5em" gives 15,
    // while "2rem" goes on to 32 pixels and 20 points.
    if (unit == "%") return parentSize * number / 100;
    if (unit == "em") return parentSize * number;
    if (unit == "ex") return parentSize * number / 2;
    const double pixels = absolutePixels(number, unit);
    if (pixels < 0) return std::nullopt;
    return pixels * kPointsPerPixel;
}

}  // namespace css
