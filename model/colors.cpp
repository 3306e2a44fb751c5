// Colours: the table of named colours read from the system's colour name
// file, and colour values of the page turned into LaTeX colour arguments.

#include "model/ColorTable.h"
#include "support/strings.h"
#include "support/numbers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

std::string rgbText(double red, double green, double blue) {
    return formatNumber(red) + "," + formatNumber(green) + "," + formatNumber(blue);
}

// A component given as 0 to 255 in the colour name file, as a fraction of
// 255; the 256 texts are worked out once.
std::string componentText(long value) {
    static const std::vector<std::string> kFractions = [] {
        std::vector<std::string> texts;
        for (int v = 0; v < 256; ++v) texts.push_back(formatNumber(v / 255.0));
        return texts;
    }();
    if (value >= 0 && value < 256) return kFractions[static_cast<size_t>(value)];
    return formatNumber(value / 255.0);
}

// Up to six hexadecimal digits after a "#"; a missing digit counts as none.
std::string hexComponents(const std::string& digits) {
    double parts[3] = {0, 0, 0};
    for (size_t part = 0; part < 3; ++part) {
        size_t first = 2 * part;
        if (first >= digits.size()) break;
        int value = 16 * hexDigit(digits[first]);
        if (first + 1 < digits.size()) value += hexDigit(digits[first + 1]);
        parts[part] = value / 255.0;
    }
    return rgbText(parts[0], parts[1], parts[2]);
}

bool isHexDigits(const std::string& text, size_t count) {
    if (text.size() != count) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "#rgb" stands for "#rrggbb".
std::string hexColor(const std::string& digits) {
    if (!isHexDigits(digits, 3)) return hexComponents(digits);
    return hexComponents({digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]});
}

// One component of rgb(): a number from 0 to 255 or a percentage, cut to
// that range; false when it is neither.
bool functionalComponent(std::string number, std::string& component) {
    const bool percent = !number.empty() && number.back() == '%';
    if (percent) number.pop_back();
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size()) return false;
    const double fraction = percent ? value / 100 : value / 255;
    component = formatNumber(std::clamp(fraction, 0.0, 1.0));
    return true;
}

// "rgb(r, g, b)" or "rgba(r, g, b, a)" in any case, components as numbers or
// percentages; the opacity is not printed. Empty when the text is no such
// colour.
std::string functionalColor(const std::string& text) {
    const std::string lower = lowerCase(text);
    const size_t open = lower.find('(');
    if (open == std::string::npos || lower.back() != ')') return "";
    const std::string name = trimBlanks(lower.substr(0, open));
    if (name != "rgb" && name != "rgba") return "";
    std::string inside = lower.substr(open + 1, lower.size() - open - 2);
    std::replace_if(inside.begin(), inside.end(), [](char c) { return c == ',' || c == '/'; }, ' ');
    std::istringstream words(inside);
    std::vector<std::string> parts;
    for (std::string part; words >> part;) parts.push_back(part);
    if (parts.size() != 3 && parts.size() != 4) return "";
    std::string components[3];
    for (size_t i = 0; i < 3; ++i)
        if (!functionalComponent(parts[i], components[i])) return "";
    return components[0] + "," + components[1] + "," + components[2];
}

// ***  The colour name file  ***

bool isFileSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A decimal integer after white space (newlines included), as a formatted read takes it.
bool readInteger(const std::string& data, size_t& pos, long& value) {
    while (pos < data.size() && isFileSpace(data[pos])) ++pos;
    size_t start = pos;
    if (pos < data.size() && (data[pos] == '+' || data[pos] == '-')) ++pos;
    size_t digits = pos;
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos]))) ++pos;
    if (pos == digits) return false;
    value = std::strtol(data.c_str() + start, nullptr, 10);
    return true;
}

}  // namespace

// A "#" and hexadecimal digits, rgb(), a colour name in any case, or six
// hexadecimal digits without the "#".
ParsedColor ColorTable::parse(const std::string& value) const {
    std::string text = trimBlanks(value);
    if (text.empty()) return {};
    if (text[0] == '#') return {ColorKind::Rgb, hexColor(text.substr(1))};
    if (mColors.count(text)) return {ColorKind::Named, text};
    if (auto name = mNamesInAnyCase.find(lowerCase(text)); name != mNamesInAnyCase.end())
        return {ColorKind::Named, name->second};
    if (std::string rgb = functionalColor(text); !rgb.empty()) return {ColorKind::Rgb, rgb};
    if (isHexDigits(text, 6)) return {ColorKind::Rgb, hexComponents(text)};
    return {};
}

std::string ColorTable::latexColor(const std::string& value) const {
    auto known = mArguments.find(value);
    if (known != mArguments.end()) return known->second;
    ParsedColor color = parse(value);
    std::string result;
    if (color.kind == ColorKind::Rgb) result = "[rgb]{" + color.text + "}";
    if (color.kind == ColorKind::Named) result = "{" + color.text + "}";
    mArguments.emplace(value, result);
    return result;
}

void ColorTable::writeLinkColor(const std::string& value, LatexWriter& out) const {
    ParsedColor color = parse(value);
    if (color.kind == ColorKind::None) return;
    std::string rgb = color.text;
    if (color.kind == ColorKind::Named) {
        const RgbColor& c = mColors.at(color.text);
        rgb = rgbText(c.red, c.green, c.blue);
    }
    out.write("\\definecolor{hyperlinkcolor}{rgb}{");
    out.write(rgb);
    out.write("}\n\\hypersetup{urlcolor=hyperlinkcolor,anchorcolor=hyperlinkcolor,linkcolor=hyperlinkcolor}\n");
}

// Lines starting with a digit give "R G B name"; other lines are skipped. A
// line whose numbers cannot be read, a skipped line over 510 characters or a
// name over 254 characters ends the reading.
void ColorTable::readFile(const std::vector<std::string>& paths, LatexWriter& out) {
    std::ifstream file;
    for (const auto& path : paths) {
        file.open(path, std::ios::binary);
        if (file.is_open()) break;
        file.clear();
    }
    if (!file.is_open()) return;
    mArguments.clear();
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    while (pos < data.size()) {
        size_t lineEnd = data.find('\n', pos);
        if (lineEnd == std::string::npos) lineEnd = data.size();
        if (!std::isdigit(static_cast<unsigned char>(data[pos]))) {
            if (lineEnd - pos > 510) return;
            pos = lineEnd + 1;
            continue;
        }
        long red, green, blue;
        if (!readInteger(data, pos, red) || !readInteger(data, pos, green) || !readInteger(data, pos, blue))
            return;
        lineEnd = data.find('\n', pos);
        if (lineEnd == std::string::npos) lineEnd = data.size();
        bool tooLong = lineEnd - pos > 254;
        std::string name = trimBlanks(data.substr(pos, tooLong ? 254 : lineEnd - pos));
        if (!name.empty()) {
            RgbColor color{red / 255.0, green / 255.0, blue / 255.0};
            out.write("\\definecolor{");
            out.write(name);
            out.write("}{rgb}{");
            out.write(componentText(red) + "," + componentText(green) + "," + componentText(blue));
            out.write("}\n");
            mNamesInAnyCase.emplace(lowerCase(name), name);
            mColors[std::move(name)] = color;
        }
        if (tooLong) return;
        pos = lineEnd + 1;
    }
}

void ColorTable::resetToBasicColors() {
    mColors = {{"black", {0, 0, 0}}, {"white", {1, 1, 1}}, {"red", {1, 0, 0}},
               {"green", {0, 1, 0}}, {"blue", {0, 0, 1}}, {"cyan", {0, 1, 1}},
               {"magenta", {1, 0, 1}}, {"yellow", {1, 1, 0}}};
    mNamesInAnyCase.clear();
    for (const auto& [name, color] : mColors) mNamesInAnyCase.emplace(name, name);
    mArguments.clear();
}
