// Character data of the page body becomes escaped LaTeX text in the pending
// buffer, one byte at a time through the character table.

#include "converter/CConv.h"
#include "converter/check.h"
#include "markup/char_tables.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Bytes that stand for themselves in every mode; runs of them are copied whole.
const std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c)
        plain[c] = LatexCharTable[c].size() == 1 && LatexCharTable[c][0] == static_cast<char>(c);
    return plain;
}();

}  // namespace

void CConv::_filter_text(const char* c) {
    HLX_CHECK(c, "_filter_text");
    _filter_text(c, std::strlen(c));
}

// A zero byte ends the text, as it would end a C string. The translation is
// written through a scratch area a chunk at a time, so that the buffer grows
// once per chunk rather than once per byte.
void CConv::_filter_text(const char* text, size_t length) {
    if (mOutline.collectingText()) mOutline.addText(text, length);
    constexpr size_t kChunk = 1024;
    constexpr size_t kLongestEntry = 24;
    static char scratch[kChunk * kLongestEntry];
    const char* end = text + length;
    while (text < end) {
        const char* chunkEnd = text + std::min(kChunk, static_cast<size_t>(end - text));
        char* out = scratch;
        bool zero = false;
        for (; text < chunkEnd; ++text) {
            unsigned char c = static_cast<unsigned char>(*text);
            if (kPlainBytes[c]) {
                *out++ = static_cast<char>(c);
                continue;
            }
            if (c == ' ' && !mPreformatted && !mListAwaitingItem) {  // the commonest escape
                *out++ = '\\';
                *out++ = ' ';
                continue;
            }
            std::string_view entry = LatexCharTable[c];
            if (c == 0) {
                zero = true;
                break;
            } else if (c == ' ' && !mPreformatted && mListAwaitingItem) {
                entry = " ";
            } else if (mPreformatted && c == '\r') {
                entry = "";
            } else if (mPreformatted && c == '\n') {
                entry = "\\par\n";
            } else if (mPreformatted && c == '\t') {
                entry = "\\ \\ \\ \\ \\ \\ \\ \\ ";
            }
            for (char e : entry) *out++ = e;
        }
        mTextBuffer.append(scratch, static_cast<size_t>(out - scratch));
        if (zero) return;
    }
}
