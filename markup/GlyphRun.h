#pragma once
// Glyphs that follow each other in the text, joined into LaTeX: the letters
// of a Cyrillic or Greek run share one group in their encoding, so that a
// word switches fonts once; between two ideographs, or two characters shown
// by their code point, a line may break, as between words.

#include "markup/glyphs.h"

#include <cstdint>
#include <string>

class GlyphRun {
public:
    // The glyphs added since the last take: their LaTeX, the run closed,
    // and the characters they stand for, in UTF-8.
    struct Written {
        std::string latex;
        std::string text;
    };

    void add(uint32_t codePoint, const Glyph& glyph);
    bool empty() const { return mLatex.empty(); }
    Written take();

private:
    void switchTo(Script script);
    void append(std::string_view latex);

    std::string mLatex;
    std::string mText;
    Script mOpen = Script::Symbol;  // the script whose group is open, if any
    Script mLastScript = Script::Symbol;
    uint32_t mLastCodePoint = 0;  // 0 before the first glyph of the run
};
