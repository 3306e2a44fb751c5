#pragma once
// Layout rules of tables that depend on nothing but their inputs: spans,
// widths, heights and box parameters read from attributes, the column size
// block, and the test that closes a band of rows.
//
// Values that would reach TeX as impossible dimensions are kept in bounds:
// spans as browsers take them, sizes at least 0 and well below TeX's largest
// dimension, reals never in exponent notation.

#include "model/Attribute.h"
#include "tables/TableState.h"
#include "latex/tex_text.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

inline constexpr int kMaxColspan = 1000;
inline constexpr int kMaxRowspan = 65534;
// Columns of one table; a cell that finds no column left takes the last one.
inline constexpr int kMaxColumns = 1000;
// Band rows allocated ahead of the current row for a cell spanning rows.
inline constexpr int kRowsAhead = 64;

// colspan 1 to 1000 and rowspan 1 to 65534; absent, zero, negative or
// unreadable values count as 1.
int colspanValue(const Attribute* colspan);
int rowspanValue(const Attribute* rowspan);

// A fixed height in bp; 0 when absent or not positive.
int heightValue(const Attribute* height);

// cellspacing and cellpadding in bp: the integer value, 1.5 when not an integer.
double spacingValue(const Attribute* spacing);
// border: 0 when absent, "no" or "off"; 0.5 for any other text; else half
// the integer value.
double borderValue(const Attribute* border);

// The width of a table: a float percentage (used by floating tables), a
// percentage and inches of the reference width.
struct TableWidth {
    double floatPercent = 66;
    double percent = 100;
    double inches = 0;
};
TableWidth tableWidth(const Attribute* width);
// Whether a width attribute asks for a width: a positive number of pixels or percent.
bool asksForWidth(const Attribute* width);

// The width of a cell over the columns c + 1 to c + colspan, with the frame
// space of the boundaries between them.
void appendSpanWidth(TexBuilder& out, uint64_t c, uint64_t colspan);

// A cell's width request entered in the columns it spans.
void requestCellWidth(std::vector<SizeRequest>& wlist, int column, int colspan, const Attribute* width,
                      int minwidth);

// Whether no cell of the band reaches below the current row.
bool bandClosed(const std::vector<int>& column_rows, int column_ctr, int row_ctr);

// A real as TeX reads it in a length: the default stream format, without
// exponents (tiny values are 0).
std::string texReal(double value);
ShortText texRealText(double value);

// What a table's columns ask for: their width requests, the widths of their
// content (in points; may be shorter than the requests), and whether the
// table asks for a width of its own, which its columns then fill.
struct ColumnRequests {
    const std::vector<SizeRequest>& wlist;
    const std::vector<ContentWidth>& content;
    bool fill = false;
};

// The column widths of a table: the definition of its size macro, or with
// inline tables only the column lines. TeX shares the table's width out by
// the columns' requests and content widths; a column that no cell starts in
// takes no room.
void appendColumnSizes(TexBuilder& out, uint64_t instance, const ColumnRequests& columns, bool inlineTables);
void writeColumnSizes(std::ostream& out, uint64_t instance, const ColumnRequests& columns, bool inlineTables);

// Cells spanning several columns widen the columns they span, narrowest
// spans first, evenly, where the columns' own content is narrower.
void settleSpans(std::vector<ContentWidth>& content, const std::vector<SpanWidth>& spans,
                 const std::vector<SizeRequest>& wlist, double frame);

// The content widths of a whole table, frames included, at least the pixel
// width it asks for (0 for none): what it adds to a cell it stands in.
ContentWidth tableContentWidth(const std::vector<ContentWidth>& content, const std::vector<SizeRequest>& wlist,
                               double frame, double pixelWidth);
