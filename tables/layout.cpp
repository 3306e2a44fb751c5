#include "tables/layout.h"

#include "converter/numbers.h"
#include "converter/strings.h"
#include "tables/letter_code.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace {

// Pixels and bp stay below this, so that every length the tables write, and
// every sum of them TeX forms, keeps far from its largest dimension.
constexpr double kMaxPixels = 10000;
// A fixed row height: more than a page, and rows spanned together still
// add up to a length TeX can hold.
constexpr int kMaxHeight = 1000;
constexpr double kMaxSeparation = 100;
constexpr double kMaxBorder = 20;

int spanValue(const Attribute* span, int limit) {
    if (!span || span->type() == STRING_TYPE || span->intValue() < 1) return 1;
    return std::min(span->intValue(), limit);
}

}  // namespace

int colspanValue(const Attribute* colspan) {
    return spanValue(colspan, kMaxColspan);
}

int rowspanValue(const Attribute* rowspan) {
    return spanValue(rowspan, kMaxRowspan);
}

int heightValue(const Attribute* height) {
    if (!height || height->intValue() < 1) return 0;
    return std::min(height->intValue(), kMaxHeight);
}

double spacingValue(const Attribute* spacing) {
    if (!spacing || spacing->type() != INT_TYPE) return 1.5;
    return std::clamp<double>(spacing->intValue(), 0, kMaxSeparation);
}

double borderValue(const Attribute* border) {
    if (!border) return 0;
    if (border->type() == STRING_TYPE) {
        std::string word = lowerCase(trimBlanks(border->text()));
        return word == "no" || word == "off" ? 0 : 0.5;
    }
    return std::clamp(border->intValue() * 0.5, 0.0, kMaxBorder);
}

TableWidth tableWidth(const Attribute* width) {
    TableWidth result;
    if (!width || width->intValue() < 1) return result;
    if (width->type() == INT_TYPE) {
        result = {0, 0, std::min<double>(width->intValue(), kMaxPixels) / 72};
    } else if (width->type() == PERCENT_TYPE) {
        double percent = std::min(width->intValue(), 100);
        result = {percent, percent, 0};
    }
    return result;
}

namespace {

void request(SizeSpec& column, int kind, double value) {
    column.kind = kind;
    column.value = value;
}

}  // namespace

void requestCellWidth(std::vector<SizeSpec>& wlist, int column, int colspan, const Attribute* width,
                      int minwidth) {
    if (!width || colspan < 1 || width->intValue() < 1) return;
    double share = static_cast<double>(width->intValue()) / colspan;
    for (int c = column + colspan - 1; c >= column; --c) {
        if (width->type() == PERCENT_TYPE)
            request(wlist[static_cast<size_t>(c)], 1, share);
        else if (width->type() == INT_TYPE)
            request(wlist[static_cast<size_t>(c)], 2, std::min(std::max<double>(minwidth, share), kMaxPixels));
    }
}

bool bandClosed(const std::vector<int>& column_rows, int column_ctr, int row_ctr) {
    int columns = std::min<int>(column_ctr, static_cast<int>(column_rows.size()));
    for (int c = 0; c < columns; ++c)
        if (column_rows[static_cast<size_t>(c)] > row_ctr) return false;
    return true;
}

namespace {

ShortText formatTexReal(double value) {
    if (std::fabs(value) < 1e-4) return ShortText("0");
    return ShortText(formatNumber(value));
}

}  // namespace

// Tables write the same few reals again and again (frame rules,
// separations, equal shares of columns), and formatting one is slow: the
// texts of recent values are kept, two for each hash of the value, the one
// used last first.
ShortText texRealText(double value) {
    struct Entry {
        uint64_t bits = 0;
        ShortText text;
        bool holds(uint64_t b) const { return bits == b && !text.empty(); }
    };
    static thread_local std::array<Entry, 128> recent;
    const auto bits = std::bit_cast<uint64_t>(value);
    const size_t set = 2 * static_cast<size_t>(((bits ^ (bits >> 32)) * 0x9E3779B97F4A7C15u) >> 58);
    Entry& first = recent[set];
    Entry& second = recent[set + 1];
    if (first.holds(bits)) return first.text;
    if (!second.holds(bits)) second = {bits, formatTexReal(value)};
    std::swap(first, second);
    return first.text;
}

std::string texReal(double value) {
    return std::string(texRealText(value).view());
}

void appendColumnSizes(TexBuilder& out, uint64_t instance, const std::vector<SizeSpec>& wlist,
                       bool inlineTables) {
    double percentSum = 0, pixelSum = 0;
    int unspecified = 0;
    for (const SizeSpec& w : wlist) {
        if (w.empty) continue;
        if (w.kind == 1) percentSum += w.value;
        else if (w.kind == 2) pixelSum += w.value;
        else ++unspecified;
    }
    const double share = unspecified > 0 ? (100 - percentSum) / unspecified : 0;
    const ShortText pixelInches = texRealText(std::min(pixelSum, kMaxPixels) / 72);
    if (!inlineTables) out << "\\newcommand{\\hlxtblsz" << letterCodeText(instance) << "}{";
    int column = 1;
    for (const SizeSpec& w : wlist) {
        if (w.empty) {
            out << "\\hlxemptycolumn{" << column++ << "}\n";
            continue;
        }
        out << "\\hlxmakecolsize{" << column++ << "}{";
        if (w.kind == 2)
            out << texRealText(w.value / 72) << "in ";
        else
            out << texRealText((w.kind == 1 ? w.value : share) / 100) << "\\hlxcolwidth - " << pixelInches << "in ";
        out << "- 2\\fboxsep - 2\\fboxrule}\n";
    }
    if (!wlist.empty()) out << "\\hlxfitcolumns\n";
    if (!inlineTables) out << "}\n";
}

void writeColumnSizes(std::ostream& out, uint64_t instance, const std::vector<SizeSpec>& wlist,
                      bool inlineTables) {
    TexBuilder block;
    appendColumnSizes(block, instance, wlist, inlineTables);
    out.write(block.view().data(), static_cast<std::streamsize>(block.size()));
}
