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
    std::string_view data(text, length);
    if (const Attribute* transform = nearestProperty(Property::TextTransform)) {
        mTransformed.assign(data);
        transformLetters(mTransformed, transform->text());
        data = mTransformed;
    }
    for (ContentListener* listener : mListeners) listener->text(*this, data);
    using Mode = LatexWriter::TextMode;
    Mode mode = mPreformatted ? Mode::Preformatted : mLists.awaitingItem() ? Mode::AwaitingItem : Mode::Normal;
    mWriter.appendText(data, mode, mPreformatted || mFormat.lastFamily() == "pcr");
}

// The case of the letters as text-transform asks; letters beyond ASCII
// stay as written.
void CConv::transformLetters(std::string& text, std::string_view transform) {
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (transform == "uppercase") {
        for (char& c : text) c = upper(c);
    } else if (transform == "lowercase") {
        for (char& c : text) c = lower(c);
    } else if (transform == "capitalize") {
        bool wordStart = true;
        for (char& c : text) {
            if (wordStart && isLetter(c)) c = upper(c);
            wordStart = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        }
    }
}

// The group that underlines or strikes out the text written now, or null.
const char* CConv::decorationOpening() const {
    const Attribute* decoration = nearestProperty(Property::TextDecoration);
    if (!decoration) return nullptr;
    if (decoration->text() == "underline") return "\\uline{";
    if (decoration->text() == "line-through") return "\\sout{";
    return nullptr;
}
