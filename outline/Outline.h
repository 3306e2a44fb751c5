#pragma once
// The PDF outline of a run: one bookmark per converted page, titled with the
// page's title (or its address when it has none), with the page's headings
// nested below it by level; and the first page's title as the document's
// title property. Everything is off until enable(); while off, nothing here
// writes a byte.
//
// Every bookmark points at an anchor written where its page or heading
// begins, so the bookmark itself can be written later, once its text is
// known: a page's bookmark goes out before the first of its headings' or at
// the end of the page, a heading's at its end.

#include "latex/LatexWriter.h"
#include "model/ContentListener.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Outline : public ContentListener {
public:
    void enable() { mEnabled = true; }
    // True while heading text is being collected.
    bool collectingText() const { return !mHeadings.empty(); }

    // After the hyperlink package in the preamble.
    void writePreamble(LatexWriter& out) const;
    // A page body opens; address is the page's URL, empty when it has none.
    void startPage(LatexWriter& out, const std::string& address);
    // The page's title in UTF-8 (may come before its body opens).
    void setTitle(LatexWriter& out, const std::string& title);
    void openHeading(LatexWriter& out, int level);
    // Character data of the page, as read (ISO 8859-1 bytes, not escaped),
    // and the characters set as glyphs, while heading text is being
    // collected. Headings keep their text in UTF-8.
    void text(const CConv& conv, std::string_view text) override;
    void glyphs(const CConv& conv, std::string_view text) override;
    void addText(const char* text, size_t length);
    void closeHeading(LatexWriter& out, int level);
    // The page body ends; safe to call again.
    void endPage(LatexWriter& out);

private:
    struct Heading {
        int level = 0;
        std::string anchor;
        std::string text;
    };

    bool addCharacter(std::string_view character);
    std::string nextAnchor();
    void writeDocumentTitle(LatexWriter& out);
    void writePageBookmark(LatexWriter& out);
    void closeHeadingsAbove(LatexWriter& out, size_t count);

    bool mEnabled = false;
    uint64_t mAnchorCount = 0;
    unsigned mPageCount = 0;
    bool mPageOpen = false;
    bool mPageBookmarkWritten = false;
    bool mDocumentTitleWritten = false;
    std::string mPageAnchor;
    std::string mPageAddress;
    std::string mPageTitle;
    std::vector<Heading> mHeadings;  // open headings, innermost last
};
