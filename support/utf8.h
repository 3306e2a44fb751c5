#pragma once
// UTF-8 sequences and the page bytes that stand for characters: the converter
// keeps text as ISO 8859-1 bytes, whose codes 128 to 159 mean the characters
// Windows-1252 puts there, or as UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

// Decodes the UTF-8 sequence at the start of text into codePoint and returns
// its length, or 0 when the bytes are not a valid, shortest-form sequence.
size_t decode_utf8(std::string_view text, uint32_t& codePoint);

// Appends the UTF-8 bytes of a code point; one outside Unicode, or a
// surrogate, gives the replacement character U+FFFD.
void append_utf8(std::string& out, uint32_t codePoint);

// Code points of the Windows-1252 bytes 128 to 159; 0 where the code page
// assigns nothing.
inline constexpr uint16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The character a code point from 128 to 159 stands for on a page: the one
// Windows-1252 puts there, 0 where it puts none. Other code points stand
// for themselves.
inline uint32_t windows1252_character(uint32_t codePoint) {
    return codePoint >= 0x80 && codePoint <= 0x9F ? kWindows1252[codePoint - 0x80] : codePoint;
}

// ISO 8859-1 bytes as UTF-8, each byte its own code point.
std::string latin1_as_utf8(std::string_view text);
