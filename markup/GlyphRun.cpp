#include "markup/GlyphRun.h"

#include "markup/unicode_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Punctuation a line of Chinese or Japanese does not start with (closing
// brackets, commas, stops, the prolonged sound and iteration marks) or end
// with (opening brackets), by code point.
constexpr uint32_t kNoBreakBefore[] = {
    0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301F,
    0x30FB, 0x30FC, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D,
};
constexpr uint32_t kNoBreakAfter[] = {
    0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301D, 0xFF08, 0xFF3B, 0xFF5B,
};

bool is_listed(const uint32_t* begin, const uint32_t* end, uint32_t codePoint) {
    return std::binary_search(begin, end, codePoint);
}

// Ideographs and framed code points do not form words: a line may break
// between any two, except at punctuation that stays with its neighbour.
bool stands_alone(Script script) {
    return script == Script::Ideograph || script == Script::Missing;
}

bool line_may_break_between(uint32_t before, uint32_t after) {
    return !is_listed(std::begin(kNoBreakAfter), std::end(kNoBreakAfter), before) &&
           !is_listed(std::begin(kNoBreakBefore), std::end(kNoBreakBefore), after);
}

std::string_view group_opening(Script script) {
    switch (script) {
    case Script::Cyrillic: return "{\\hlxcyrillic ";
    case Script::Greek: return "{\\hlxgreek ";
    default: return "";
    }
}

// Whether the text ends in a control word, which a letter after it would
// lengthen.
bool ends_in_control_word(const std::string& latex) {
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto letters = std::find_if_not(latex.rbegin(), latex.rend(), isLetter);
    return letters != latex.rbegin() && letters != latex.rend() && *letters == '\\';
}

constexpr uint32_t kSmallSigma = 0x03C3;

}  // namespace

void GlyphRun::add(uint32_t codePoint, const Glyph& glyph) {
    const bool writtenByCodePoint = stands_alone(glyph.script);
    if (!writtenByCodePoint && glyph.latex.empty()) return;  // prints nothing
    if (mLastCodePoint != 0 && stands_alone(mLastScript) && writtenByCodePoint &&
        line_may_break_between(mLastCodePoint, codePoint))
        mLatex += "\\hlxbreak";
    switchTo(glyph.script);
    if (writtenByCodePoint) {
        const char* format = glyph.script == Script::Ideograph ? "\\hlxcjk{%04X}" : "\\hlxnoglyph{%04X}";
        char command[32];
        std::snprintf(command, sizeof command, format, static_cast<unsigned>(codePoint));
        mLatex += command;
    } else {
        append(glyph.latex);
    }
    mText += utf8_bytes(codePoint);
    mLastScript = glyph.script;
    mLastCodePoint = codePoint;
}

GlyphRun::Written GlyphRun::take() {
    switchTo(Script::Symbol);
    mLastCodePoint = 0;
    mLastScript = Script::Symbol;
    Written written;
    written.latex.swap(mLatex);
    written.text.swap(mText);
    return written;
}

// Closes the group of the open script, when the next glyph is of another,
// and opens the next one's. The letter sigma closing a Greek run keeps its
// form: the font would make it final before the boundary.
void GlyphRun::switchTo(Script script) {
    if (script == mOpen) return;
    if (mOpen == Script::Greek && mLastCodePoint == kSmallSigma) mLatex += "\\noboundary";
    if (!group_opening(mOpen).empty()) mLatex += '}';
    mLatex += group_opening(script);
    mOpen = script;
}

void GlyphRun::append(std::string_view latex) {
    const char first = latex.front();
    if (((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) && ends_in_control_word(mLatex))
        mLatex += ' ';
    mLatex += latex;
}
