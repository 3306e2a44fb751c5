// Character data of the page body becomes escaped LaTeX text in the pending
// buffer, spaced as the current element wants it.

#include "model/CConv.h"
#include "support/check.h"

#include <cstring>

TextFont CConv::textFont() const {
    const std::string& shape = mFormat.lastShape();
    return {.family = mFormat.lastFamily(), .bold = mFormat.lastSeries() == "bfseries",
            .italic = shape == "itshape" || shape == "slshape", .size = mFormat.lastSize()};
}

void CConv::_filter_text(const char* c) {
    HLX_CHECK(c, "_filter_text");
    _filter_text(c, std::strlen(c));
}

// A zero byte ends the text, as it would end a C string.
void CConv::_filter_text(const char* text, size_t length) {
    for (ContentListener* listener : mListeners) listener->text(*this, std::string_view(text, length));
    using Mode = LatexWriter::TextMode;
    Mode mode = mPreformatted ? Mode::Preformatted : mLists.awaitingItem() ? Mode::AwaitingItem : Mode::Normal;
    mWriter.appendText(std::string_view(text, length), mode);
}
