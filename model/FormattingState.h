#pragma once
// What the document was last told about fonts, colours and alignment. A
// formatting command is written only when its value differs from the one
// written last, or when the write is forced.

#include "latex/LatexWriter.h"
#include "model/ListState.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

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
    // it closes. Every cell and group saves them: the texts are held as
    // numbers of the texts written so far, cheap to copy and compare.
    struct Written {
        uint32_t series = 0, shape = 0, family = 0, color = 0;
        double size = 0;
    };
    Written written() const { return {mLastSeries, mLastShape, mLastFamily, mLastColor, mLastSize}; }
    // The values as texts, and back.
    const std::string& text(uint32_t number) const { return mTexts[number]; }
    Written written(std::string_view series, std::string_view shape, std::string_view family, std::string_view color,
                    double size);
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

    const std::string& lastFamily() const { return text(mLastFamily); }
    const std::string& lastSeries() const { return text(mLastSeries); }
    const std::string& lastShape() const { return text(mLastShape); }
    double lastSize() const { return mLastSize; }

private:
    void writeDeclaration(uint32_t& last, std::string_view name, bool force);
    // Compares with what was written last: true when the value is to be
    // written, that is when it differs or the write is forced. Records it.
    bool changes(uint32_t& last, std::string_view value, bool force);
    // The number of the text, given when first seen.
    uint32_t number(std::string_view text);

    // Hashes text views, so that a lookup needs no string made.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    LatexWriter& mWriter;
    ListState& mLists;
    std::string mLastAlign;
    // The distinct texts written, numbered in order; the empty text is 0.
    // A deque keeps them in place as it grows.
    std::deque<std::string> mTexts{std::string()};
    std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> mNumbers{{std::string(), 0}};
    uint32_t mLastColor = 0;
    uint32_t mLastSeries = 0;
    uint32_t mLastShape = 0;
    uint32_t mLastFamily = 0;
    double mLastSize = 0;
    bool mParagraphEnded = false;
    bool mAlignSinceText = false;
};
