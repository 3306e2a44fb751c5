/*
 * Converts between code points and UTF-8 bytes. Decoding is strict and reports bad input by a
 * length of 0, while encoding puts U+FFFD in place of a bad code point, so append_utf8 always adds
 * a valid sequence.
 */
#include "support/utf8.h"

namespace {

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

size_t decode_utf8(std::string_view text, uint32_t& codePoint) {
    if (text.empty()) return 0;
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t length;
    uint32_t least;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, codePoint = lead & 0x07;
    } else {
        // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start an overlong
        // one, and those from 0xF5 would pass 0x10FFFF.
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!is_continuation(c)) return 0;
        // Each step adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // codePoint has already been overwritten here, so callers may use it only when the length is
    // not 0.
    if (codePoint < least || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

void append_utf8(std::string& out, uint32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string latin1_as_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The unsigned type is needed: a negative char would widen to a huge code point and come out
    // as U+FFFD. Bytes 128 to 159 do not go through windows1252_character.
    for (unsigned char c : text) append_utf8(out, c);
    return out;
}
