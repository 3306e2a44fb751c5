#include "latex/pdf_string.h"

#include "support/utf8.h"

#include <cstdint>

namespace {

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

// Spaces, control characters and the no-break space all separate words.
bool separatesWords(uint32_t c) {
    return c <= ' ' || c == 127 || c == 160;
}

// The character at the start of the text and its length in bytes: a UTF-8
// sequence, or else one byte of ISO 8859-1.
size_t nextCharacter(std::string_view text, uint32_t& codePoint) {
    const size_t length = decode_utf8(text, codePoint);
    if (length > 0) return length;
    codePoint = static_cast<unsigned char>(text[0]);
    return 1;
}

}  // namespace

std::string pdfStringText(std::string_view pageText) {
    std::string out;
    bool spacePending = false;
    for (size_t at = 0; at < pageText.size();) {
        uint32_t code;
        at += nextCharacter(pageText.substr(at), code);
        const uint32_t c = windows1252_character(code);
        if (c == 0 && code != 0) continue;  // a code Windows-1252 leaves unassigned
        if (separatesWords(c)) {
            spacePending = !out.empty();
            continue;
        }
        if (spacePending) out += ' ';
        spacePending = false;
        if (const char* command = c < 0x80 ? markupCharacterCommand(static_cast<unsigned char>(c)) : nullptr)
            out += command;
        else
            append_utf8(out, c);
    }
    return out;
}
