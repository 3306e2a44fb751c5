#pragma once
// Layout rules of tables that depend on nothing but their inputs: spans,
// widths, heights and box parameters read from attributes, the column size
// block, and the test that closes a band of rows.
//
// Values that would reach TeX as impossible dimensions are kept in bounds:
// spans as browsers take them, sizes at least 0 and well below TeX's largest
// dimension, reals never in exponent notation.

#include "styles/Attribute.h"
#include "tables/TableState.h"
#include "tables/tex_text.h"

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

// A cell's width request entered in the columns it spans.
void requestCellWidth(std::vector<SizeSpec>& wlist, int column, int colspan, const Attribute* width,
                      int minwidth);

// Whether no cell of the band reaches below the current row.
bool bandClosed(const std::vector<int>& column_rows, int column_ctr, int row_ctr);

// A real as TeX reads it in a length: the default stream format, without
// exponents (tiny values are 0).
std::string texReal(double value);
ShortText texRealText(double value);

// The column widths of a table: the definition of its size macro, or with
// inline tables only the column lines. A column that no cell starts in
// takes no room.
void appendColumnSizes(TexBuilder& out, uint64_t instance, const std::vector<SizeSpec>& wlist,
                       bool inlineTables);
void writeColumnSizes(std::ostream& out, uint64_t instance, const std::vector<SizeSpec>& wlist,
                      bool inlineTables);
