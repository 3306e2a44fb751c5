// Character data of the page body becomes escaped LaTeX text in the pending
// buffer, one byte at a time through the character table.

#include "converter/CConv.h"
#include "converter/check.h"
#include "markup/char_tables.h"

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

// A zero byte ends the text, as it would end a C string.
void CConv::_filter_text(const char* text, size_t length) {
    mTextBuffer.reserve(mTextBuffer.size() + length + length / 2 + 16);
    const char* end = text + length;
    while (text < end) {
        const char* run = text;
        while (text < end && kPlainBytes[static_cast<unsigned char>(*text)]) ++text;
        mTextBuffer.append(run, static_cast<size_t>(text - run));
        if (text == end) return;
        unsigned char c = static_cast<unsigned char>(*text++);
        if (c == ' ' && !mPreformatted) {
            mTextBuffer.append(mListAwaitingItem ? " " : "\\ ", mListAwaitingItem ? 1 : 2);
            continue;
        }
        if (c == 0) return;
        if (mPreformatted && c == '\r') continue;
        if (mPreformatted && c == '\n')
            mTextBuffer += "\\par\n";
        else if (mPreformatted && c == '\t')
            mTextBuffer += "\\ \\ \\ \\ \\ \\ \\ \\ ";
        else
            mTextBuffer += LatexCharTable[c];
    }
}
