#include "tables/layout.h"

#include "converter/numbers.h"
#include "converter/strings.h"
#include "tables/letter_code.h"
#include "tables/safe_ostrstream.h"

#include <algorithm>
#include <cmath>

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

void requestCellWidth(std::vector<SizeSpec>& wlist, int column, int colspan, const Attribute* width,
                      int minwidth) {
    if (!width || colspan < 1 || width->intValue() < 1) return;
    double share = static_cast<double>(width->intValue()) / colspan;
    for (int c = column + colspan - 1; c >= column; --c) {
        if (width->type() == PERCENT_TYPE)
            wlist[static_cast<size_t>(c)] = {1, share};
        else if (width->type() == INT_TYPE)
            wlist[static_cast<size_t>(c)] = {2, std::min(std::max<double>(minwidth, share), kMaxPixels)};
    }
}

bool bandClosed(const std::vector<int>& column_rows, int column_ctr, int row_ctr) {
    int columns = std::min<int>(column_ctr, static_cast<int>(column_rows.size()));
    for (int c = 0; c < columns; ++c)
        if (column_rows[static_cast<size_t>(c)] > row_ctr) return false;
    return true;
}

std::string texReal(double value) {
    if (std::fabs(value) < 1e-4) return "0";
    return formatNumber(value);
}

void writeColumnSizes(std::ostream& out, uint64_t instance, const std::vector<SizeSpec>& wlist,
                      bool inlineTables) {
    double percentSum = 0, pixelSum = 0;
    int unspecified = 0;
    for (const SizeSpec& w : wlist) {
        if (w.kind == 1) percentSum += w.value;
        else if (w.kind == 2) pixelSum += w.value;
        else ++unspecified;
    }
    const double share = unspecified > 0 ? (100 - percentSum) / unspecified : 0;
    const std::string pixelInches = texReal(std::min(pixelSum, kMaxPixels) / 72);
    safe_ostrstream block;
    if (!inlineTables) block << "\\newcommand{\\hlxtblsz" << letter_code(instance) << "}{";
    int column = 1;
    for (const SizeSpec& w : wlist) {
        block << "\\hlxmakecolsize{" << column++ << "}{";
        if (w.kind == 2)
            block << texReal(w.value / 72) << "in ";
        else
            block << texReal((w.kind == 1 ? w.value : share) / 100) << "\\hlxcolwidth - " << pixelInches << "in ";
        block << "- 2\\fboxsep - 2\\fboxrule}\n";
    }
    if (!wlist.empty()) block << "\\hlxfitcolumns\n";
    if (!inlineTables) block << "}\n";
    out << block.str();
}
