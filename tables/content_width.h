#pragma once
// How wide the content of a table cell is, as a browser's automatic table
// layout asks it: the widest piece that cannot break (min-content) and the
// widest line the content sets when it breaks only where it must
// (max-content), in points. The table family measures the text of the
// page with the metrics of the document's fonts, and adds the pictures and
// tables placed in the cell; TeX then shares the table's width out between its columns by
// these two widths.

#include "model/ContentListener.h"
#include "model/ElementRow.h"

#include <cstdint>

#include <string_view>

struct ContentWidth {
    double min = 0;
    double max = 0;
};

// The width of a text in the font, in points, without the breaks.
double textWidth(std::string_view text, const TextFont& font);

class CellMeasure {
public:
    // A header cell sets its text in bold.
    explicit CellMeasure(bool bold = false) : mBold(bold) {}

    // Text as the converter passes it: runs of blanks are spaces where a
    // line may break, except in preformatted text, where only a line feed
    // breaks the line.
    void text(std::string_view text, const TextFont& font, bool preformatted);
    // A piece that cannot break, set in the line (a picture).
    void box(double width);
    // Characters beyond ISO 8859-1, in UTF-8: a letter joins the word it
    // stands in; an ideograph is a piece of its own, an em wide.
    void glyphs(std::string_view text, const TextFont& font);
    // A piece that stands on lines of its own (a table).
    void block(const ContentWidth& width);
    // An element's tag: a block begins or ends a line of its own; a list
    // or a quotation also indents what it holds.
    void tag(uint16_t traits, bool closing);
    ContentWidth result();

private:
    void endWord();
    void endLine();

    ContentWidth mWidth;
    double mLine = 0;    // the line so far
    double mWord = 0;    // the piece so far that cannot break
    double mIndent = 0;  // of the lists and quotations open in the cell
    bool mBold = false;
    double mPendingSpace = 0;  // the space before the next piece of the line
};
