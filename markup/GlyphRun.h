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
    void add(uint32_t codePoint, const Glyph& glyph);
    bool empty() const { return mLatex.empty(); }
    // The LaTeX of the glyphs added since the last take, the run closed.
    std::string take();

private:
    void switchTo(Script script);
    void append(std::string_view latex);

    std::string mLatex;
    Script mOpen = Script::Symbol;  // the script whose group is open, if any
    Script mLastScript = Script::Symbol;
    uint32_t mLastCodePoint = 0;  // 0 before the first glyph of the run
};
