#pragma once
// Pages read as UTF-8. Their text reaches the converter as UTF-8 bytes: the
// characters of ISO 8859-1 go through the character table like the bytes of
// any other page, every other character becomes its LaTeX glyph (see
// glyphs.h), or a visible replacement naming its code point where the
// document's fonts have none. A byte that does not start a valid UTF-8
// sequence is taken as an ISO 8859-1 byte.

#include <cstdint>
#include <string>
#include <string_view>

class MarkupSink;

// The code point of an HTML 4 character entity name (exact, case-sensitive),
// or -1 for a name outside the set.
int32_t html_entity_code_point(std::string_view name);
// The UTF-8 bytes of a code point; a code point outside Unicode gives the
// replacement character.
std::string utf8_bytes(uint32_t codePoint);

// The character at the start of page text and how many bytes it takes: a
// UTF-8 sequence on a page read as UTF-8 (a byte that starts none is an ISO
// 8859-1 byte), a byte otherwise; 128 to 159 are the Windows-1252
// characters, and the unassigned ones of them are U+FFFD.
uint32_t next_page_character(std::string_view text, bool utf8, size_t& length);

// LaTeX for a code point above 255, standing on its own.
std::string latex_for_code_point(uint32_t codePoint);

// Hands UTF-8 text on as ISO 8859-1 text and glyphs, the glyphs that
// follow each other joined into runs; the text ends at a zero byte, as
// character data does.
void filter_utf8_text(MarkupSink& sink, std::string_view text);
