// The widths of a cell's content, from the metrics of the document's fonts:
// Times for the roman faces, Helvetica for the sans-serif ones, and the
// typewriter faces, whose characters are all 0.6 em wide.

#include "tables/content_width.h"

#include "support/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace {

// Widths of the characters 32 to 126, in thousandths of an em, from the
// fonts' Adobe font metrics.
using Widths = std::array<uint16_t, 95>;

constexpr Widths kTimesRoman = {
    250, 333, 408, 500, 500, 833, 778, 333, 333, 333, 500, 564, 250, 333, 250, 278,
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541,
};
constexpr Widths kTimesBold = {
    250, 333, 555, 500, 500, 1000, 833, 333, 333, 333, 500, 570, 250, 333, 250, 278,
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 333, 333, 570, 570, 570, 500,
    930, 722, 667, 722, 722, 667, 611, 778, 778, 389, 500, 778, 667, 944, 722, 778,
    611, 778, 722, 556, 667, 722, 722, 1000, 722, 722, 667, 333, 278, 333, 581, 500,
    333, 500, 556, 444, 556, 444, 333, 500, 556, 278, 333, 556, 278, 833, 556, 500,
    556, 556, 444, 389, 333, 556, 500, 722, 500, 500, 444, 394, 220, 394, 520,
};
constexpr Widths kTimesItalic = {
    250, 333, 420, 500, 500, 833, 778, 333, 333, 333, 500, 675, 250, 333, 250, 278,
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 333, 333, 675, 675, 675, 500,
    920, 611, 611, 667, 722, 611, 611, 722, 722, 333, 444, 667, 556, 833, 667, 722,
    611, 722, 611, 500, 556, 722, 611, 833, 611, 556, 556, 389, 278, 389, 422, 500,
    333, 500, 500, 444, 500, 444, 278, 500, 500, 278, 278, 444, 278, 722, 500, 500,
    500, 500, 389, 389, 278, 500, 444, 667, 444, 444, 389, 400, 275, 400, 541,
};
constexpr Widths kTimesBoldItalic = {
    250, 389, 555, 500, 500, 833, 778, 333, 333, 333, 500, 570, 250, 333, 250, 278,
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 333, 333, 570, 570, 570, 500,
    832, 667, 667, 667, 722, 667, 667, 722, 778, 389, 500, 667, 611, 889, 722, 722,
    611, 722, 667, 556, 611, 722, 667, 889, 667, 611, 611, 333, 278, 333, 570, 500,
    333, 500, 500, 444, 500, 444, 333, 500, 556, 278, 278, 500, 278, 778, 556, 500,
    500, 500, 389, 389, 278, 556, 444, 667, 500, 444, 389, 348, 220, 348, 570,
};
constexpr Widths kHelvetica = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    222, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,
};
constexpr Widths kHelveticaBold = {
    278, 333, 474, 556, 556, 889, 722, 278, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    278, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,
};

constexpr uint16_t kTypewriter = 600;
// A character outside the tables: a letter of another alphabet, or the
// first byte of one in UTF-8; the bytes that follow it add nothing.
constexpr uint16_t kOther = 500;

const Widths* widthsOf(const TextFont& font) {
    if (font.family == "pcr") return nullptr;
    if (font.family == "phv") return font.bold ? &kHelveticaBold : &kHelvetica;
    if (font.bold) return font.italic ? &kTimesBoldItalic : &kTimesBold;
    return font.italic ? &kTimesItalic : &kTimesRoman;
}

uint16_t charWidth(const Widths* widths, unsigned char c) {
    if (!widths) return c >= 0x80 && c < 0xc0 ? 0 : kTypewriter;
    if (c >= 32 && c <= 126) return (*widths)[c - 32];
    return c >= 0x80 && c < 0xc0 ? 0 : kOther;
}

// Chinese, Japanese and Korean characters start with the radicals; they
// are an em wide. Letters of other scripts (Greek, Cyrillic, set in the
// wider Computer Modern) are counted wide rather than narrow: a word
// wider than its column runs out of the cell.
constexpr uint32_t kFirstIdeograph = 0x2E80;
constexpr uint16_t kIdeograph = 1000;
constexpr uint16_t kLetterBeyondLatin = 600;

// The code point of the UTF-8 sequence at text[i], i moved past it; a
// byte that starts none counts as a character of its own.
uint32_t decodeUtf8(std::string_view text, size_t& i) {
    uint32_t codePoint = static_cast<unsigned char>(text[i]);
    const size_t length = decode_utf8(text.substr(i), codePoint);
    i += length == 0 ? 1 : length;
    return codePoint;
}

double points(unsigned thousandths, const TextFont& font) {
    return thousandths * (font.size > 0 ? font.size : 10) / 1000;
}

// The left margin of a list or a quotation at the document's size.
constexpr double kIndent = 25;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

double textWidth(std::string_view text, const TextFont& font) {
    const Widths* widths = widthsOf(font);
    unsigned total = 0;
    for (char c : text) total += charWidth(widths, static_cast<unsigned char>(c));
    return points(total, font);
}

// Widths are summed in thousandths of an em and turned into points where
// a word or a line ends.
void CellMeasure::text(std::string_view text, const TextFont& textFont, bool preformatted) {
    TextFont font = textFont;
    font.bold = font.bold || mBold;
    const Widths* widths = widthsOf(font);
    const unsigned space = charWidth(widths, ' ');
    unsigned word = 0;
    auto endPiece = [&] {
        const double w = points(word, font);
        mWord += w;
        mLine += w;
        word = 0;
    };
    auto startPiece = [&] {
        mLine += mPendingSpace;
        mPendingSpace = 0;
    };
    for (char c : text) {
        if (preformatted && (c == '\n' || c == '\r')) {
            endPiece();
            endLine();
        } else if (!preformatted && isBlank(c)) {
            endPiece();
            endWord();
            // a run of blanks is one space, and none at either end of a line
            if (mLine > 0 || word > 0) mPendingSpace = points(space, font);
        } else {
            if (word == 0) startPiece();
            word += charWidth(widths, static_cast<unsigned char>(c));
        }
    }
    endPiece();
    mWidth.max = std::max(mWidth.max, mIndent + mLine);
}

void CellMeasure::box(double width) {
    mLine += mPendingSpace;
    mPendingSpace = 0;
    mWord += width;
    mLine += width;
    endWord();
    mWidth.max = std::max(mWidth.max, mIndent + mLine);
}

void CellMeasure::glyphs(std::string_view text, const TextFont& textFont) {
    TextFont font = textFont;
    font.bold = font.bold || mBold;
    mLine += mPendingSpace;
    mPendingSpace = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t codePoint = decodeUtf8(text, i);
        if (codePoint >= kFirstIdeograph) {
            endWord();
            mWord = points(kIdeograph, font);
            mLine += mWord;
            endWord();
        } else {
            mWord += points(kLetterBeyondLatin, font);
            mLine += points(kLetterBeyondLatin, font);
        }
    }
    mWidth.max = std::max(mWidth.max, mIndent + mLine);
}

void CellMeasure::block(const ContentWidth& width) {
    endLine();
    mWidth.min = std::max(mWidth.min, mIndent + width.min);
    mWidth.max = std::max(mWidth.max, mIndent + width.max);
}

void CellMeasure::tag(uint16_t traits, bool closing) {
    if (traits & kNests) {
        endLine();
        mIndent = std::max(0.0, mIndent + (closing ? -kIndent : kIndent));
    } else if (traits & kStartsLine) {
        endLine();
    }
}

ContentWidth CellMeasure::result() {
    endLine();
    return mWidth;
}

void CellMeasure::endWord() {
    mWidth.min = std::max(mWidth.min, mIndent + mWord);
    mWord = 0;
}

void CellMeasure::endLine() {
    endWord();
    mWidth.max = std::max(mWidth.max, mIndent + mLine);
    mLine = 0;
    mPendingSpace = 0;
}
