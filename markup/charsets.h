#pragma once
// Character sets by the names pages give them, and how the converter reads a
// page in each: ISO 8859-1 and UTF-8 bytes as they come, every set the
// system's iconv knows converted into UTF-8.

#include <string>
#include <string_view>

enum class CharsetReading {
    Latin1,     // ISO 8859-1 bytes, codes 128 to 159 as in Windows-1252
    Utf8,       // UTF-8 bytes
    Converted,  // converted into UTF-8 by iconv
    Unknown,    // a name no reading knows
};

struct Charset {
    CharsetReading reading = CharsetReading::Unknown;
    std::string iconvName;  // the name iconv knows the set by, for Converted
};

// The set a label names, as browsers take labels: case and surrounding
// blanks do not matter, and a few labels stand for the larger set pages
// written under them are in (GB2312 for GB18030, EUC-KR for Windows-949,
// Shift_JIS for Windows-31J, US-ASCII and ISO-8859-1 for Windows-1252).
Charset charset_named(std::string_view label);

// Whether the set reads the printable ASCII characters as ASCII: only then
// can a page whose declaration was read as ASCII be written in it.
bool keeps_ascii(const Charset& charset);

// The charset parameter of a content type or of a meta element's content
// ("text/html; charset=utf-8"), or "".
std::string charset_of_content_type(std::string_view contentType);

// The label as it can be shown in a message: printable ASCII, shortened.
std::string printable_label(std::string_view label);
