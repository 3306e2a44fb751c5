#include "latex/pdf_string.h"

#include <cstdint>

namespace {

// Unicode code points of the Windows-1252 bytes 128 to 159; 0 where the
// code page assigns nothing.
constexpr uint16_t kWindowsPunctuation[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The text command of each ASCII character that TeX reads as markup. In the
// string the hyperlink package makes, each stands for the character itself.
const char* markupCharacterCommand(unsigned char c) {
    switch (c) {
    case '\\': return "\\textbackslash{}";
    case '{': return "\\{";
    case '}': return "\\}";
    case '#': return "\\#";
    case '$': return "\\$";
    case '%': return "\\%";
    case '&': return "\\&";
    case '^': return "\\textasciicircum{}";
    case '_': return "\\_";
    case '~': return "\\textasciitilde{}";
    default: return nullptr;
    }
}

void appendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Spaces, control characters and the no-break space all separate words.
bool separatesWords(unsigned char c) {
    return c <= ' ' || c == 127 || c == 160;
}

}  // namespace

std::string pdfStringText(std::string_view pageText) {
    std::string out;
    bool spacePending = false;
    for (unsigned char c : pageText) {
        if (separatesWords(c)) {
            spacePending = !out.empty();
            continue;
        }
        if (c >= 128 && c < 160 && kWindowsPunctuation[c - 128] == 0) continue;
        if (spacePending) out += ' ';
        spacePending = false;
        if (const char* command = markupCharacterCommand(c))
            out += command;
        else if (c >= 128 && c < 160)
            appendUtf8(out, kWindowsPunctuation[c - 128]);
        else
            appendUtf8(out, c);
    }
    return out;
}
