#pragma once
// The glyphs of characters beyond ISO 8859-1 (and of the few of it that
// need another font): what LaTeX sets for a code point, and the kind of
// run it belongs to.

#include <cstdint>
#include <string_view>

// How a glyph is set, which decides what it shares with its neighbours.
enum class Script : uint8_t {
    // A command of the document's own fonts, set on its own.
    Symbol,
    // A letter of the T2A encoding: consecutive ones share one group in it.
    Cyrillic,
    // A letter of the LGR encoding (Latin letters stand for the Greek ones
    // in their slots): consecutive ones share one group in it.
    Greek,
    // A Chinese or Japanese character, by its code point.
    Ideograph,
    // A character no font of the document has: its code point in a frame.
    Missing,
};

struct Glyph {
    Script script;
    // The LaTeX text of a Symbol, Cyrillic or Greek glyph; empty for one
    // that prints nothing (a zero-width space) and for the others, which
    // are written by their code point.
    std::string_view latex;
};

// The glyph of a code point above 255 (the characters of ISO 8859-1 go
// through the character table). O(log n) in the table's size.
Glyph glyph_of(uint32_t codePoint);
