#pragma once
// How bytes of the page become LaTeX text, and named character references bytes.
// Bytes are read as ISO 8859-1, with the printable Windows-1252 characters
// 128 to 159 as well. Both tables are constant.

#include <array>
#include <string_view>

// LaTeX text for every byte value 0 to 255.
extern const std::array<std::string_view, 256> LatexCharTable;
// The same for typewriter text, where quotes and hyphens print as typed.
extern const std::array<std::string_view, 256> TypewriterCharTable;

// The byte an entity name (without "&" and ";") stands for; exact,
// case-sensitive; 32 (a space) for a name outside the table.
unsigned char lookupEntity(std::string_view name);
