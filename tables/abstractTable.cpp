#include "tables/abstractTable.h"

#include "tables/layout.h"
#include "latex/letter_code.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

const char* const kNotFound = "cell not found";

// Cells a band's merges may scan in their lookups, for n cells.
uint64_t workLimit(uint64_t n) {
    return 400 * n + 10000;
}

bool contains(const GridCell& g, uint64_t r, uint64_t c) {
    return r >= g.row && r - g.row < g.rowspan && c >= g.col && c - g.col < g.colspan;
}

void appendBox(TexBuilder& out, int32_t cell) {
    out << "\\box" << letterCodeText(static_cast<uint64_t>(cell));
}

// "\rowheighta + \rowheightb + 2\fboxsep + 2\fboxrule" for a cell from row a
// over two rows; empty for a cell without rows.
void appendHeight(TexBuilder& out, const GridCell& g) {
    for (uint64_t i = 0; i < g.rowspan; ++i) {
        if (i > 0) out << " + ";
        out << "\\rowheight" << letterCodeText(g.row + i);
    }
    if (g.rowspan > 1) {
        const uint64_t k = 2 * g.rowspan - 2;
        out << " + " << k << "\\fboxsep + " << k << "\\fboxrule";
    }
}

// Counts nested merges and fails when they nest deeper than any band of the
// grid's size can need: the merges of interlocking cells call each other
// without end.
class Nesting {
public:
    Nesting(uint64_t& depth, uint64_t limit) : mDepth(depth) {
        if (++mDepth > limit) {
            --mDepth;
            throw std::runtime_error(kNotFound);
        }
    }
    ~Nesting() { --mDepth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    uint64_t& mDepth;
};

}  // namespace

// ***  Cells and lookups  ***

void abstractTable::add(uint64_t row, uint64_t col, uint64_t rowspan, uint64_t colspan, int32_t cell) {
    mCells.push_back({row, col, rowspan, colspan, cell});
}

void abstractTable::countWork(size_t scanned) const {
    mWork += scanned;
    if (mWork > mWorkLimit) throw std::runtime_error(kNotFound);
}

const GridCell* abstractTable::findCovering(uint64_t r, uint64_t c) const {
    auto found = std::find_if(mCells.begin(), mCells.end(), [&](const GridCell& g) { return contains(g, r, c); });
    countWork(static_cast<size_t>(found - mCells.begin()) + 1);
    return found == mCells.end() ? nullptr : &*found;
}

const GridCell* abstractTable::findExact(uint64_t r, uint64_t c) const {
    auto found = std::find_if(mCells.begin(), mCells.end(),
                              [&](const GridCell& g) { return g.row == r && g.col == c; });
    countWork(static_cast<size_t>(found - mCells.begin()) + 1);
    return found == mCells.end() ? nullptr : &*found;
}

GridCell abstractTable::covering(uint64_t r, uint64_t c) const {
    const GridCell* g = findCovering(r, c);
    if (!g) throw std::runtime_error(kNotFound);
    return *g;
}

GridCell abstractTable::exact(uint64_t r, uint64_t c) const {
    const GridCell* g = findExact(r, c);
    if (!g) throw std::runtime_error(kNotFound);
    return *g;
}

void abstractTable::removeCovering(uint64_t r, uint64_t c) {
    if (const GridCell* g = findCovering(r, c)) mCells.erase(mCells.begin() + (g - mCells.data()));
}

void abstractTable::clipToRows(uint64_t rows) {
    for (GridCell& g : mCells)
        if (g.row < rows) g.rowspan = std::min(g.rowspan, rows - g.row);
}

uint64_t abstractTable::rowCount() const {
    uint64_t rows = 0;
    for (const GridCell& g : mCells) rows = std::max(rows, g.row + 1);
    return rows;
}

uint64_t abstractTable::columnCount() const {
    uint64_t columns = 0;
    for (const GridCell& g : mCells) columns = std::max(columns, g.col + 1);
    return columns;
}

// ***  Merges  ***

// Merges the cells that cross the run first, until every cell along it
// spans the run's full breadth; gives that breadth and the run's length
// in cells. A run goes down a column (down) or across a row.
abstractTable::RunExtent abstractTable::evenRun(TexBuilder& out, bool down, uint64_t line, uint64_t s, uint64_t e) {
    auto cellAt = [&](uint64_t d) { return down ? covering(d, line) : covering(line, d); };
    auto along = [down](const GridCell& g) { return down ? g.rowspan : g.colspan; };
    auto across = [down](const GridCell& g) { return down ? g.colspan : g.rowspan; };
    for (;;) {
        RunExtent extent;
        for (uint64_t d = s; d < e;) {
            GridCell g = cellAt(d);
            extent.breadth = std::max(extent.breadth, across(g));
            extent.length += along(g);
            d += along(g);
        }
        bool evened = true;
        for (uint64_t d = s; d < e && evened;) {
            GridCell g = cellAt(d);
            if (across(g) < extent.breadth) {
                if (down) rowRunMerge(out, d, line, extent.breadth);
                else columnRunMerge(out, line, d, extent.breadth);
                evened = false;
            }
            d += along(g);
        }
        if (evened) return extent;
    }
}

void abstractTable::columnRunMerge(TexBuilder& out, uint64_t s, uint64_t c, uint64_t n) {
    Nesting nesting(mDepth, mDepthLimit);
    const uint64_t e = s + n;
    const RunExtent extent = evenRun(out, true, c, s, e);
    GridCell top = covering(s, c);
    out << "\\sbox{";
    appendBox(out, top.cell);
    out << "}{\\vbox{";
    for (uint64_t i = s; i < e; ++i) {
        if (const GridCell* g = findExact(i, c)) {
            if (i != s) out << "\\nointerlineskip";
            out << "\\hbox{\\usebox";
            appendBox(out, g->cell);
            out << '}';
        }
        removeCovering(i, c);
    }
    out << "}}\n";
    add(s, c, extent.length, top.colspan, top.cell);
}

void abstractTable::rowRunMerge(TexBuilder& out, uint64_t r, uint64_t c, uint64_t n) {
    Nesting nesting(mDepth, mDepthLimit);
    const uint64_t e = c + n;
    const RunExtent extent = evenRun(out, false, r, c, e);
    GridCell left = covering(r, c);
    out << "\\sbox{";
    appendBox(out, left.cell);
    out << "}{";
    for (uint64_t j = c; j < e; ++j) {
        if (const GridCell* g = findExact(r, j)) {
            out << "\\usebox";
            appendBox(out, g->cell);
        }
        removeCovering(r, j);
    }
    out << "}\n";
    add(r, c, left.rowspan, extent.length, left.cell);
}

// ***  The band  ***

void abstractTable::writeFramingLines(TexBuilder& out, const char* rebox) const {
    for (const GridCell& g : mCells) {
        const ShortText x = letterCodeText(static_cast<uint64_t>(g.cell));
        out << rebox << "{\\box" << x << "}{";
        appendHeight(out, g);
        out << "}{black}{\\ccbox" << x << "}{\\calign" << x << "}\n";
    }
}

// Whether the cells cover their bounding rectangle without gaps; they never
// overlap where the table code placed them, so the areas tell.
bool abstractTable::isPartition() const {
    uint64_t rows = 0, columns = 0, area = 0;
    for (const GridCell& g : mCells) {
        if (g.rowspan == 0 || g.colspan == 0) return false;
        rows = std::max(rows, g.row + g.rowspan);
        columns = std::max(columns, g.col + g.colspan);
        area += g.rowspan * g.colspan;
    }
    return area == rows * columns;
}

// Whether the band is one row of cells from left to right without gaps.
bool abstractTable::isSingleRow() const {
    uint64_t width = 0;
    for (const GridCell& g : mCells) {
        if (g.row != 0 || g.rowspan != 1 || g.col != width || g.colspan == 0) return false;
        width += g.colspan;
    }
    return true;
}

// One row of cells is placed by one command, which can break a row taller
// than a page into slices: its boxes side by side, left to right.
void abstractTable::placeRow(TexBuilder& out) {
    writeFramingLines(out, "\\hlxrowrebox");
    out << "\\hlxplacerow{";
    for (const GridCell& g : mCells) appendBox(out, g.cell);
    out << "}\n";
    mCells.clear();
}

void abstractTable::gather(TexBuilder& out) {
    const uint64_t columns = columnCount();
    while (!mCells.empty()) {
        rowRunMerge(out, 0, 0, columns);
        auto first = std::find_if(mCells.begin(), mCells.end(), [](const GridCell& g) {
            return g.row == 0 && g.col == 0 && g.rowspan != 0 && g.colspan != 0;
        });
        if (first == mCells.end()) throw std::runtime_error(kNotFound);
        uint64_t height = first->rowspan;
        mCells.erase(first);
        for (GridCell& g : mCells) {
            if (g.row < height) throw std::runtime_error(kNotFound);
            g.row -= height;
        }
    }
}

// Every box at the offsets of its column and row, into \boxa.
void abstractTable::writePlacement(TexBuilder& out) const {
    uint64_t lastColumn = 0, lastRow = 0;
    for (const GridCell& g : mCells) {
        lastColumn = std::max(lastColumn, g.col);
        lastRow = std::max(lastRow, g.row);
    }
    for (uint64_t j = 1; j <= lastColumn; ++j)
        out << "\\hlxsetcolleft{" << j << "}{\\hlxctrtoken{tccol}{" << j << "}}\n";
    for (uint64_t i = 1; i <= lastRow; ++i)
        out << "\\hlxsetrowtop{" << i << "}{\\rowheight" << letterCodeText(i - 1) << "}\n";
    out << "\\hlxplaceband{\\boxa}{\n";
    for (const GridCell& g : mCells) {
        out << "\\hlxplacecell{";
        appendBox(out, g.cell);
        out << "}{" << g.col << "}{" << g.row << "}\n";
    }
    out << "}\n";
}

// A band of several rows that is taller than a page is placed row by row
// instead, each row as a row of its own, so that the page may break between
// them: a cell spanning rows stands in the first of them, and an empty cell
// on its background keeps its place in the others. Bands whose rows are
// spanned by so many cells that this would write much more than the band
// are always placed whole.
bool abstractTable::writeRowByRow(TexBuilder& out) const {
    const uint64_t rows = rowCount();
    std::vector<std::vector<const GridCell*>> covering(rows);
    uint64_t entries = 0;
    for (const GridCell& g : mCells) {
        entries += std::min(g.rowspan, rows - std::min(g.row, rows));
        if (entries > 8 * mCells.size() + 64) return false;
        for (uint64_t r = g.row; r < g.row + g.rowspan && r < rows; ++r) covering[r].push_back(&g);
    }
    out << "\\hlxtallband{";
    for (uint64_t r = 0; r < rows; ++r) out << "\\rowheight" << letterCodeText(r);
    out << "}{%\n";
    for (uint64_t r = 0; r < rows; ++r) writeRow(out, r, covering[r]);
    out << "}{%\n";
    return true;
}

void abstractTable::writeRow(TexBuilder& out, uint64_t r, std::vector<const GridCell*>& cells) const {
    std::sort(cells.begin(), cells.end(), [](const GridCell* a, const GridCell* b) { return a->col < b->col; });
    const ShortText row = letterCodeText(r);
    out << "\\hlxrowheight{\\rowheight" << row << "}{";
    for (const GridCell* g : cells)
        if (g->row == r) appendBox(out, g->cell);
    out << "}\n";
    TexBuilder placement;
    placement << "\\hlxplacerow{";
    uint64_t standins = 0;
    for (const GridCell* g : cells) {
        const ShortText x = letterCodeText(static_cast<uint64_t>(g->cell));
        const size_t box = placement.size();
        if (g->row == r) {
            placement << "\\box" << x;
        } else {
            const ShortText s = letterCodeText(standins++);
            placement << "\\hlxstandin" << s;
            out << "\\hlxstandin{" << s << "}{";
            appendSpanWidth(out, g->col, g->colspan);
            out << "}\n";
        }
        out << "\\hlxrowrebox{" << placement.view().substr(box) << "}{\\hlxrowtotal}{black}{\\ccbox" << x
            << "}{\\calign" << x << "}\n";
    }
    placement << "}\n";
    out << placement.view();
}

void abstractTable::emitBand(TexBuilder& out) {
    if (!mCells.empty() && isSingleRow()) {
        placeRow(out);
        return;
    }
    const bool byRows = !mCells.empty() && writeRowByRow(out);
    writeFramingLines(out, "\\hlxcolrebox");
    if (!mCells.empty()) {
        const uint64_t n = mCells.size();
        const size_t before = out.size();
        bool gathered = false;
        if (isPartition()) {
            mSaved = mCells;
            mWork = 0;
            mWorkLimit = workLimit(n);
            mDepth = 0;
            mDepthLimit = 2 * n + 16;
            try {
                gather(out);
                gathered = true;
            } catch (const std::runtime_error&) {
                out.truncate(before);
                mCells = mSaved;
            }
            mWorkLimit = mDepthLimit = UINT64_MAX;
        }
        if (!gathered) writePlacement(out);
    }
    out << "{\\usebox\\boxa}\\par\\nointerlineskip\n";
    if (byRows) out << "}\n";
    mCells.clear();
}
