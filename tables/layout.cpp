/*
 * Turns table attributes into bounded numbers, gathers what the columns ask for and writes it as
 * TeX. Each attribute pointer may be null, which stands for an absent attribute. A cell's width
 * goes into the list of requests, settleSpans spreads the content of spanning cells over the
 * columns, and the column block and the table's total width are then worked out from both lists.
 * settleSpans has to come before those two, because neither looks at the spans. The texts of
 * recent reals, held per thread, are the only state that changes from call to call.
 */
#include "tables/layout.h"

#include "support/numbers.h"
#include "support/strings.h"
#include "latex/letter_code.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

// Pixels and bp stay below this, so that every length the tables write, and
// every sum of them TeX forms, keeps far from its largest dimension.
constexpr double kMaxPixels = 10000;
// Content widths are written in whole points, at most this many.
constexpr double kMostPoints = 16000;
// A fixed row height: more than a page, and rows spanned together still
// add up to a length TeX can hold.
constexpr int kMaxHeight = 1000;
constexpr double kMaxSeparation = 100;
// Applies after halving, so a border attribute of 40 or more gives 20.
constexpr double kMaxBorder = 20;

// Text counts as 1 whatever integer it carries; other types are read by their integer value.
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

// An integer 3 gives 1.5; zero and negative integers give 0.
double borderValue(const Attribute* border) {
    if (!border) return 0;
    if (border->type() == STRING_TYPE) {
        std::string word = lowerCase(trimBlanks(border->text()));
        return word == "no" || word == "off" ? 0 : 0.5;
    }
    return std::clamp(border->intValue() * 0.5, 0.0, kMaxBorder);
}

// A width of 360 gives 5 inches and both percentages 0; 50% gives 50, 50 and 0 inches. An unused
// part is 0, so a caller can write the sum of percentage and inches without asking which was set.
// Without a usable width the defaults of the struct stand.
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

// Columns are counted from 0 in c but from 1 in TeX. With c = 2 and colspan = 3 the sum names
// columns 3, 4 and 5.
void appendSpanWidth(TexBuilder& out, uint64_t c, uint64_t colspan) {
    for (uint64_t k = c + 1; k <= c + colspan; ++k) {
        if (k > c + 1) out << " + ";
        out << "\\hlxctrtoken{tccol}{" << k << '}';
    }
    if (colspan > 1) {
        // Each inner boundary has the separation and rule of two neighbouring boxes: three columns
        // have two boundaries, hence 2 * 3 - 2 = 4 of each.
        const uint64_t m = 2 * colspan - 2;
        out << " + " << m << "\\fboxsep + " << m << "\\fboxrule";
    }
}

bool asksForWidth(const Attribute* width) {
    return width && width->intValue() >= 1 && (width->type() == INT_TYPE || width->type() == PERCENT_TYPE);
}

namespace {

void request(SizeRequest& column, int kind, double value) {
    column.kind = kind;
    column.value = value;
}

// A width from a style, "83.4pt", "120px", "2in", "40%": kind 1 (percent) or
// 2 (pixels, 96 to the inch as browsers count them); kind 0 when unreadable.
SizeRequest styleWidth(const std::string& text) {
    static const std::pair<std::string_view, double> kPixelsPer[] = {
        {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}, {"em", 16}};
    const std::string word = lowerCase(trimBlanks(text));
    char* end = nullptr;
    // strtod leaves end at the first character after the number, so the rest must be exactly a
    // unit: "83.4pt" gives 83.4 * 96 / 72 = 111.2 pixels, while "120 px" is unreadable for its
    // inner blank. The test written as !(number > 0) also turns away NaN.
    const double number = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || !(number > 0)) return {};
    const std::string_view unit(end);
    if (unit == "%") return {1, std::min(number, 100.0)};
    for (const auto& [name, pixels] : kPixelsPer)
        if (unit == name) return {2, number * pixels};
    return {};
}

}  // namespace

// The list must already reach column + colspan, as the index is not checked here. A width of 100
// over two columns enters 50 in each.
void requestCellWidth(std::vector<SizeRequest>& wlist, int column, int colspan, const Attribute* width,
                      int minwidth) {
    if (!width || colspan < 1) return;
    SizeRequest asked;
    if (width->type() == PERCENT_TYPE || width->type() == INT_TYPE)
        asked = {width->type() == PERCENT_TYPE ? 1 : 2, static_cast<double>(width->intValue())};
    else if (width->type() == STRING_TYPE)
        asked = styleWidth(width->text());
    if (asked.kind == 0 || asked.value < 1) return;
    const double share = asked.value / colspan;
    for (int c = column + colspan - 1; c >= column; --c) {
        SizeRequest& w = wlist[static_cast<size_t>(c)];
        // As in a browser, a column keeps the width its own cells ask for
        // over what a cell spanning it asks.
        if (colspan > 1 && w.kind != 0 && !w.fromSpan) continue;
        // The minimum width is a length, so it raises pixel shares but not percentages.
        if (asked.kind == 1)
            request(w, 1, share);
        else
            request(w, 2, std::min(std::max<double>(minwidth, share), kMaxPixels));
        // Marks the request as replaceable: a later cell, spanning or not, overwrites it, whereas
        // a request from a single column yields only to another single cell.
        w.fromSpan = colspan > 1;
    }
}

bool bandClosed(const std::vector<int>& column_rows, int column_ctr, int row_ctr) {
    // Columns past the end of the list count as not reaching below the row.
    int columns = std::min<int>(column_ctr, static_cast<int>(column_rows.size()));
    for (int c = 0; c < columns; ++c)
        if (column_rows[static_cast<size_t>(c)] > row_ctr) return false;
    return true;
}

namespace {

// The default stream format turns to an exponent below 0.0001, which TeX cannot read.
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
        // The text must be tested too: a fresh entry has bits 0, the pattern of 0.0, and would
        // otherwise answer that value with an empty text.
        bool holds(uint64_t b) const { return bits == b && !text.empty(); }
    };
    static thread_local std::array<Entry, 128> recent;
    const auto bits = std::bit_cast<uint64_t>(value);
    // Round values have mostly zero low bits, so the high half is folded in before multiplying.
    // The top 6 bits pick one of 64 pairs, so set + 1 is at most 127.
    const size_t set = 2 * static_cast<size_t>(((bits ^ (bits >> 32)) * 0x9E3779B97F4A7C15u) >> 58);
    Entry& first = recent[set];
    Entry& second = recent[set + 1];
    if (first.holds(bits)) return first.text;
    // On a miss the entry used longer ago is overwritten; the swap then puts the current value
    // first, whether it was found or made.
    if (!second.holds(bits)) second = {bits, formatTexReal(value)};
    std::swap(first, second);
    return first.text;
}

std::string texReal(double value) {
    return std::string(texRealText(value).view());
}

namespace {

// A width in whole points, within what TeX can hold.
long long wholePoints(double points) {
    // Clamping comes before the cast, which is undefined for values out of range. Rounding up
    // keeps content from getting less room than measured: 12.1 becomes 13.
    return static_cast<long long>(std::ceil(std::clamp(points, 0.0, kMostPoints)));
}

// Kind 1 with 25 writes 0.25\hlxcolwidth and kind 2 with 144 writes 2in. Kind 0 writes nothing,
// which leaves the last argument of the column line empty.
void appendRequest(TexBuilder& out, const SizeRequest& w) {
    if (w.kind == 1) out << texRealText(w.value / 100) << "\\hlxcolwidth";
    else if (w.kind == 2) out << texRealText(w.value / 72) << "in";
}

}  // namespace

void appendColumnSizes(TexBuilder& out, uint64_t instance, const ColumnRequests& columns, bool inlineTables) {
    if (!inlineTables) out << "\\newcommand{\\hlxtblsz" << letterCodeText(instance) << "}{";
    for (size_t i = 0; i < columns.wlist.size(); ++i) {
        const SizeRequest& w = columns.wlist[i];
        const long long column = static_cast<long long>(i) + 1;
        if (w.empty) {
            out << "\\hlxemptycolumn{" << column << "}\n";
            continue;
        }
        const ContentWidth content = i < columns.content.size() ? columns.content[i] : ContentWidth{};
        // The larger of the two widths is written as the maximum, so it is never below the
        // minimum.
        out << "\\hlxcolumn{" << column << "}{" << wholePoints(content.min) << "}{"
            << wholePoints(std::max(content.max, content.min)) << "}{";
        appendRequest(out, w);
        out << "}\n";
    }
    if (!columns.wlist.empty()) out << "\\hlxlayoutcolumns{" << (columns.fill ? 1 : 0) << "}\n\\hlxfitcolumns\n";
    if (!inlineTables) out << "}\n";
}

void writeColumnSizes(std::ostream& out, uint64_t instance, const ColumnRequests& columns, bool inlineTables) {
    // The block is built in memory and handed to the stream in one write.
    TexBuilder block;
    appendColumnSizes(block, instance, columns, inlineTables);
    out.write(block.view().data(), static_cast<std::streamsize>(block.size()));
}

void settleSpans(std::vector<ContentWidth>& content, const std::vector<SpanWidth>& spans,
                 const std::vector<SizeRequest>& wlist, double frame) {
    if (content.size() < wlist.size()) content.resize(wlist.size());
    std::vector<SpanWidth> ordered = spans;
    // Narrow spans go first so that wider ones count what these have already added and add only
    // what is still lacking.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SpanWidth& a, const SpanWidth& b) { return a.colspan < b.colspan; });
    for (const SpanWidth& span : ordered) {
        double haveMin = 0, haveMax = 0;
        int columns = 0;
        const int end = std::min<int>(span.column + span.colspan, static_cast<int>(wlist.size()));
        for (int c = span.column; c < end; ++c) {
            if (wlist[static_cast<size_t>(c)].empty) continue;
            haveMin += content[static_cast<size_t>(c)].min;
            haveMax += content[static_cast<size_t>(c)].max;
            ++columns;
        }
        // A span over nothing but empty columns has nowhere to put its width, and would divide by
        // zero below.
        if (columns == 0) continue;
        // The frames between the columns already hold part of the cell. For a minimum of 100 over
        // columns of 30 and 40 with a frame of 6, 100 - 6 - 70 = 24 is lacking, so each column
        // gains 12.
        const double frames = (columns - 1) * frame;
        const double addMin = std::max(0.0, span.width.min - frames - haveMin) / columns;
        const double addMax = std::max(0.0, span.width.max - frames - haveMax) / columns;
        for (int c = span.column; c < end; ++c) {
            if (wlist[static_cast<size_t>(c)].empty) continue;
            content[static_cast<size_t>(c)].min += addMin;
            content[static_cast<size_t>(c)].max += addMax;
        }
    }
}

ContentWidth tableContentWidth(const std::vector<ContentWidth>& content, const std::vector<SizeRequest>& wlist,
                               double frame, double pixelWidth) {
    ContentWidth total;
    for (size_t i = 0; i < wlist.size() && i < content.size(); ++i) {
        if (wlist[i].empty) continue;
        // Only pixel requests count here, since a percentage depends on a width not known yet.
        // Content of 20 to 50 with 30 pixels asked and a frame of 6 adds 36 to the minimum and 56
        // to the maximum.
        const double fixed = wlist[i].kind == 2 ? wlist[i].value : 0;
        total.min += std::max(content[i].min, fixed) + frame;
        total.max += std::max({content[i].max, content[i].min, fixed}) + frame;
    }
    total.min = std::max(total.min, pixelWidth);
    total.max = std::max(total.max, pixelWidth);
    return total;
}
