#pragma once
// The cells of one band of a table, and the gathering of their boxes into one.
//
// While a band is read, every cell is typeset into a box of its own, "\box"
// followed by the letter_code of the cell's index in the band. When the band
// is complete, emitBand frames every box at the height of its rows and
// gathers the boxes into \boxa, which it places on the page: a row run merge
// sets the cells of a row side by side, a column run merge stacks the cells
// of a column, and each evens out its run with the other first. A band of
// one row is placed by one command instead (\hlxplacerow), which sets a row
// taller than a page in slices that break across pages.
//
// The merges need every position of the band's rectangle covered by exactly
// one cell, and they cannot gather cells that interlock (a pinwheel of four
// spanning cells around a fifth). A band they cannot gather, or one so large
// that their repeated lookups would take too long, is placed cell by cell at
// the offsets of its columns and rows instead; a position no cell covers then
// stays empty. Positions are band-relative, counted from 0.

#include "latex/tex_text.h"

#include <cstdint>
#include <vector>

struct GridCell {
    uint64_t row = 0;
    uint64_t col = 0;
    uint64_t rowspan = 1;
    uint64_t colspan = 1;
    int32_t cell = 0;  // index of the cell in its band; names its box
};

class abstractTable {
public:
    // Appends a cell; later cells are found after earlier ones.
    void add(uint64_t row, uint64_t col, uint64_t rowspan, uint64_t colspan, int32_t cell);

    // The first cell whose rectangle contains (r, c); throws std::runtime_error
    // "cell not found" when there is none.
    GridCell covering(uint64_t r, uint64_t c) const;
    // The first cell that starts at (r, c); throws like covering.
    GridCell exact(uint64_t r, uint64_t c) const;
    // Removes the first cell whose rectangle contains (r, c), if any.
    void removeCovering(uint64_t r, uint64_t c);

    // The largest row + 1 and the largest col + 1 of the cells; 0 when empty.
    uint64_t rowCount() const;
    uint64_t columnCount() const;
    bool empty() const { return mCells.empty(); }
    // Cuts the cells' row spans at the given number of rows.
    void clipToRows(uint64_t rows);
    const std::vector<GridCell>& cells() const { return mCells; }

    // Stacks the cells of column c over the n rows from s into the box of the
    // top cell; appends the merge line to out.
    void columnRunMerge(TexBuilder& out, uint64_t s, uint64_t c, uint64_t n);
    // Sets the cells of row r over the n columns from c side by side into the
    // box of the leftmost cell; appends the merge line to out.
    void rowRunMerge(TexBuilder& out, uint64_t r, uint64_t c, uint64_t n);

    // Appends the band: one framing line per cell, the lines that gather the
    // boxes into \boxa, and the line that places it. Leaves the grid empty.
    void emitBand(TexBuilder& out);

private:
    struct RunExtent {
        uint64_t breadth = 0;  // across the run: the widest cell's span
        uint64_t length = 0;   // along the run: the cells' spans added up
    };
    RunExtent evenRun(TexBuilder& out, bool down, uint64_t line, uint64_t s, uint64_t e);

    const GridCell* findCovering(uint64_t r, uint64_t c) const;
    const GridCell* findExact(uint64_t r, uint64_t c) const;
    void countWork(size_t scanned) const;
    bool isPartition() const;
    bool isSingleRow() const;
    void placeRow(TexBuilder& out);
    bool writeRowByRow(TexBuilder& out) const;
    void writeRow(TexBuilder& out, uint64_t r, std::vector<const GridCell*>& cells) const;
    void gather(TexBuilder& out);
    void writeFramingLines(TexBuilder& out, const char* rebox) const;
    void writePlacement(TexBuilder& out) const;

    std::vector<GridCell> mCells;
    std::vector<GridCell> mSaved;  // the band's cells while the merges take them
    // Bounds on the merges of one band: cells scanned by lookups, and nesting.
    mutable uint64_t mWork = 0;
    uint64_t mWorkLimit = UINT64_MAX;
    uint64_t mDepth = 0;
    uint64_t mDepthLimit = UINT64_MAX;
};
