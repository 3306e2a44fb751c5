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

// The character a code point from 128 to 159 stands for on a page: the one
// Windows-1252 puts there, 0 where it puts none. Other code points stand
// for themselves.
uint32_t windows1252_character(uint32_t codePoint);

// ISO 8859-1 bytes as UTF-8, each byte its own code point.
std::string latin1_as_utf8(std::string_view text);
