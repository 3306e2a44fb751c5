// Character data of the page body becomes escaped LaTeX text in the pending
// buffer, one byte at a time through the character table.

#include "converter/CConv.h"
#include "converter/check.h"
#include "markup/char_tables.h"

#include <cstring>

void CConv::_filter_text(const char* c) {
    HLX_CHECK(c, "_filter_text");
    _filter_text(c, std::strlen(c));
}

// A zero byte ends the text, as it would end a C string.
void CConv::_filter_text(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) return;
        if (mPreformatted) {
            if (c == '\r') continue;
            if (c == '\n') {
                mTextBuffer += "\\par\n";
                continue;
            }
            if (c == '\t') {
                mTextBuffer += "\\ \\ \\ \\ \\ \\ \\ \\ ";
                continue;
            }
        } else if (c == ' ' && mListAwaitingItem) {
            mTextBuffer += ' ';
            continue;
        }
        mTextBuffer += LatexCharTable[c];
    }
}
