#pragma once
// The state of the open tables: one TableState per open table, innermost on
// top, and the stack of open table elements ("table", "tr", "td", "th") that
// decides which implied closes apply.

#include "model/FormattingState.h"
#include "tables/abstractTable.h"
#include "tables/content_width.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A width request in wlist (kind 0 none, 1 percent of the table's width,
// 2 pixels at 72 to the inch) or a fixed height in hlist (kind 1, in bp).
// A column that no cell starts in, only spans cover, is empty.
struct SizeRequest {
    int kind = 0;
    double value = 0;
    bool empty = false;
    bool fromSpan = false;  // asked for by a cell spanning several columns
};

// The height requested by a cell that spans the band rows first_row to
// last_row.
struct SpanHeight {
    int first_row = 0;
    int last_row = 0;
    int cell = 0;
    double min_height = 0;
};

// The content widths of a cell spanning several columns, shared out over
// them at the table's end.
struct SpanWidth {
    int column = 0;
    int colspan = 1;
    ContentWidth width;
};

struct TableState {
    int cur_column = 0;     // next column a cell of the current row may take
    int column_ctr = 0;     // columns of the table so far
    int row_ctr = 0;        // rows opened in the current band
    int rowheight_ctr = 0;  // band rows whose \rowheight length is allocated
    int cell_ctr = 0;       // cells closed in the band: the open cell's index
    // The fonts and colour written before the open cell's box, which its
    // end brings back.
    FormattingState::Written beforeCell;
    std::vector<SizeRequest> wlist;  // one per column
    std::vector<SizeRequest> hlist;  // one per allocated band row
    std::vector<SpanHeight> span_heights;
    // Per column: the last band row (counted from 1) a cell placed in the
    // column covers.
    std::vector<int> column_rows;
    std::vector<int> mCellRowspans;  // per cell of the band
    abstractTable grid;
    uint64_t instance = 0;     // names the table's size macro
    bool floating = false;     // set in a wrapped figure
    int minwidth = 0;          // the smallest pixel width a cell may ask for
    double frame = 0;          // the frame and padding around a cell, both sides, in points
    bool hasWidth = false;     // the table asks for a width of its own
    double pixelWidth = 0;     // in pixels, when it does so in pixels
    std::vector<ContentWidth> content;  // per column: the widths of its cells' content
    std::vector<SpanWidth> spans;
    CellMeasure cell;          // the open cell's content so far
    int cellColumn = 0;        // where the open cell starts, and its span
    int cellColspan = 1;
    bool cellNoWrap = false;   // the open cell's lines do not break
    bool measuring = false;    // a cell is open
    bool headerCellsOnly = true;  // the band has no data cell
    bool inHead = false;          // the table's head is open
    bool rowsInHead = true;       // the band's rows stand in the table's head
    bool bandPlaced = false;      // a band is placed: no later one heads the table
};

enum class TableTag { Table, Row, DataCell, HeaderCell };

// The LaTeX colour last worked out for a cell's colour text.
struct BackgroundCache {
    std::string color;
    bool whiteTables = true;
    std::string latexColor;
};

class TableStateStack {
public:
    bool empty() const { return mStates.empty(); }
    size_t size() const { return mStates.size(); }
    TableState& top() { return mStates.back(); }
    void push(uint64_t instance) { mStates.emplace_back().instance = instance; }
    void pop() { mStates.pop_back(); }

    // Text, a picture of the given width and element tags in the open cell
    // of the innermost table count towards its content widths.
    bool measuring() const { return !mStates.empty() && mStates.back().measuring; }
    void measureText(std::string_view text, const TextFont& font, bool preformatted) {
        if (CellMeasure* cell = openCell()) cell->text(text, font, preformatted);
    }
    void measureBox(double width) {
        if (CellMeasure* cell = openCell()) cell->box(width);
    }
    void measureGlyphs(std::string_view text, const TextFont& font) {
        if (CellMeasure* cell = openCell()) cell->glyphs(text, font);
    }
    void measureBlock(const ContentWidth& width) {
        if (CellMeasure* cell = openCell()) cell->block(width);
    }
    // A tag of an element with the traits.
    void measureTag(uint16_t traits, bool closing) {
        if (CellMeasure* cell = openCell()) cell->tag(traits, closing);
    }

    // The open table elements, innermost last.
    std::vector<TableTag> tags;
    // Tables of the run so far: the next table's number.
    uint64_t instanceCount = 0;
    BackgroundCache lastBackground;
    bool topTagIs(TableTag tag) const { return !tags.empty() && tags.back() == tag; }

private:
    CellMeasure* openCell() { return !mStates.empty() && mStates.back().measuring ? &mStates.back().cell : nullptr; }

    std::vector<TableState> mStates;
};
