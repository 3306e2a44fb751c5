#include "outline/Outline.h"

#include "latex/letter_code.h"
#include "support/utf8.h"

#include <algorithm>

namespace {

// Heading text beyond this many bytes of UTF-8 is left out of its bookmark:
// a heading that is never closed would otherwise collect the rest of the
// page.
constexpr size_t kLongestHeadingText = 256;

void writeAnchor(LatexWriter& out, const std::string& anchor) {
    out.write("\\hypertarget{");
    out.write(anchor);
    out.write("}{}");
}

void writeBookmark(LatexWriter& out, const std::string& anchor, int level, const std::string& text) {
    out.write("\\bookmark[dest={");
    out.write(anchor);
    out.write("},level=");
    out.writeInteger(level);
    out.write("]{");
    out.write(text);
    out.write("}%\n");
}

}  // namespace

void Outline::text(const CConv&, std::string_view text) {
    if (collectingText()) addText(text.data(), text.size());
}

void Outline::glyphs(const CConv&, std::string_view text) {
    if (!collectingText()) return;
    for (size_t at = 0; at < text.size();) {
        uint32_t codePoint = 0;
        const size_t length = std::max<size_t>(decode_utf8(text.substr(at), codePoint), 1);
        if (!addCharacter(text.substr(at, length))) return;
        at += length;
    }
}

void Outline::writePreamble(LatexWriter& out) const {
    if (mEnabled) out.write("\\usepackage[open]{bookmark}\n");
}

void Outline::startPage(LatexWriter& out, const std::string& address) {
    if (!mEnabled) return;
    endPage(out);
    ++mPageCount;
    mPageOpen = true;
    mPageBookmarkWritten = false;
    mPageAddress = address;
    mPageAnchor = nextAnchor();
    writeAnchor(out, mPageAnchor);
    writeDocumentTitle(out);
}

void Outline::setTitle(LatexWriter& out, const std::string& title) {
    if (!mEnabled) return;
    mPageTitle = title;
    writeDocumentTitle(out);
}

void Outline::openHeading(LatexWriter& out, int level) {
    if (!mEnabled || !mPageOpen) return;
    Heading heading;
    heading.level = level;
    heading.anchor = nextAnchor();
    writeAnchor(out, heading.anchor);
    mHeadings.push_back(std::move(heading));
}

void Outline::addText(const char* text, size_t length) {
    if (mHeadings.empty()) return;
    const char* zero = std::find(text, text + length, '\0');
    std::string character;
    for (const char* c = text; c != zero; ++c) {
        character.clear();
        append_utf8(character, static_cast<unsigned char>(*c));
        if (!addCharacter(character)) return;
    }
}

// Whole characters only: false once the heading's text is as long as it may be.
bool Outline::addCharacter(std::string_view character) {
    std::string& collected = mHeadings.back().text;
    if (collected.size() + character.size() > kLongestHeadingText) return false;
    collected += character;
    return true;
}

// Closes the innermost open heading of the level, and any opened inside it
// that never closed; a closing without an open heading changes nothing.
void Outline::closeHeading(LatexWriter& out, int level) {
    auto heading = std::find_if(mHeadings.rbegin(), mHeadings.rend(),
                                [level](const Heading& h) { return h.level == level; });
    if (heading == mHeadings.rend()) return;
    closeHeadingsAbove(out, static_cast<size_t>(mHeadings.rend() - heading) - 1);
}

void Outline::endPage(LatexWriter& out) {
    if (!mPageOpen) return;
    closeHeadingsAbove(out, 0);
    writePageBookmark(out);
    mPageOpen = false;
    mPageTitle.clear();
    mPageAddress.clear();
}

std::string Outline::nextAnchor() {
    return "hlxmark" + letter_code(mAnchorCount++);
}

// The first page's title names the document. The title may come before or
// after its page's body opens; it is written as soon as both have happened.
void Outline::writeDocumentTitle(LatexWriter& out) {
    if (mDocumentTitleWritten || !mPageOpen || mPageCount != 1) return;
    const std::string title = escaped(mPageTitle, Escape::PdfString);
    if (title.empty()) return;
    out.write("\\hypersetup{pdftitle={");
    out.write(title);
    out.write("}}%\n");
    mDocumentTitleWritten = true;
}

void Outline::writePageBookmark(LatexWriter& out) {
    if (mPageBookmarkWritten) return;
    mPageBookmarkWritten = true;
    std::string text = escaped(mPageTitle, Escape::PdfString);
    if (text.empty()) text = escaped(mPageAddress, Escape::PdfString);
    if (text.empty()) text = "Page " + std::to_string(mPageCount);
    writeBookmark(out, mPageAnchor, 0, text);
}

// Writes the bookmarks of the open headings from the innermost down to
// position first, which closes them; a heading without text gets none.
void Outline::closeHeadingsAbove(LatexWriter& out, size_t first) {
    while (mHeadings.size() > first) {
        writePageBookmark(out);
        const Heading& heading = mHeadings.back();
        const std::string text = escaped(heading.text, Escape::PdfString);
        if (!text.empty()) writeBookmark(out, heading.anchor, heading.level, text);
        mHeadings.pop_back();
    }
}
