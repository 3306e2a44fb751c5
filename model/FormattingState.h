#pragma once
// What the document was last told about fonts, colours and alignment. A
// formatting command is written only when its value differs from the one
// written last, or when the write is forced.

#include "latex/LatexWriter.h"
#include "model/ListState.h"

#include <string>
#include <string_view>

class FormattingState {
public:
    FormattingState(LatexWriter& writer, ListState& lists) : mWriter(writer), mLists(lists) {}

    void writeSeries(std::string_view name, bool force);  // "bfseries", "mdseries"
    void writeShape(std::string_view name, bool force);   // "itshape", "upshape", ...
    void writeFamily(std::string_view code, bool force);  // "ptm", "pcr", ...
    // A LaTeX colour argument ("{red}", "[rgb]{1,0,0}"); an empty one writes nothing.
    void writeColor(std::string_view color, bool force);
    // An alignment declaration ("justify", "center", ...); true when written.
    // Inside a list awaiting its first item it needs an item first.
    bool writeAlign(std::string_view name, bool force);
    // Whether writeAlign would write.
    bool alignChanges(std::string_view name, bool force) const { return force || name != mLastAlign; }
    void writeSize(double points);
    // Records an alignment that the closing of a group has brought back in
    // force without writing it.
    void noteAlign(std::string_view name) { mLastAlign.assign(name); }

    // The values last written of the declarations a TeX group undoes when
    // it closes.
    struct Written {
        std::string series, shape, family, color;
        double size = 0;
    };
    Written written() const { return {mLastSeries, mLastShape, mLastFamily, mLastColor, mLastSize}; }
    // Takes back the values in force before a group that has closed; true
    // when any of them differs from what was written inside it.
    bool restore(const Written& before);

    // An explicit paragraph end: the text that follows it, unless a block
    // comes first, starts a paragraph of its own. An alignment written
    // since the last text has started one already, and so does a block.
    void endParagraph() { mParagraphEnded = !mAlignSinceText; }
    void noteBlockStart() { mParagraphEnded = false; }
    bool paragraphEnded() const { return mParagraphEnded; }
    void noteText() { mAlignSinceText = false; }

    const std::string& lastFamily() const { return mLastFamily; }
    const std::string& lastSeries() const { return mLastSeries; }
    const std::string& lastShape() const { return mLastShape; }
    double lastSize() const { return mLastSize; }

private:
    void writeDeclaration(std::string& last, std::string_view name, bool force);

    LatexWriter& mWriter;
    ListState& mLists;
    std::string mLastAlign;
    std::string mLastColor;
    std::string mLastSeries;
    std::string mLastShape;
    std::string mLastFamily;
    double mLastSize = 0;
    bool mParagraphEnded = false;
    bool mAlignSinceText = false;
};
