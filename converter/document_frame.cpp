// The parts of the document that belong to no single element: the preamble,
// the opening and separation of page bodies, the end of each page body and
// the end of the document.

#include "converter/CConv.h"
#include "fetching/url.h"
#include "markup/char_tables.h"
#include "tables/translation.h"

#include <iostream>

namespace {

// Where the system's colour name file may be; the first that opens is read.
const std::vector<std::string> kColorFiles = {
    "/usr/X11R6/lib/X11/rgb.txt", "/usr/lib/X11/rgb.txt", "/usr/share/X11/rgb.txt",
    "/etc/X11/rgb.txt", "rgb.txt"};

// The title as text of a PDF string: escaped like body text so that it can
// neither run commands nor unbalance the group, with plain spaces.
std::string escapeTitle(const std::string& title) {
    std::string text;
    for (unsigned char c : title) {
        if (c == 0) break;
        if (c == ' ') text += ' ';
        else text += LatexCharTable[c];
    }
    return text;
}

}  // namespace

// ***  Start of a page body  ***

void CConv::startBody() {
    resetStack();
    if (mPreambleWritten)
        writePageSeparator();
    else
        writePreamble();
    writeBodyOpening();
    mBodyStarted = true;
}

void CConv::writePreamble() {
    mPreambleWritten = true;
    out() << "\\documentclass[letterpaper]{article}\n"
          << "\\usepackage{geometry}\n"
          << "\\geometry{dvips,nohead,paperheight=" << mPaperHeight << ",paperwidth=" << mPaperWidth
          << ",hmargin=" << mHMargin << ",vmargin=" << mVMargin << "}\n"
          << "\\input{" << mDataDir << "hlx}\n";
    if (!mInlineTables) out() << "\\input{" << mTableDimFileName << "}\n";
    out() << "\\usepackage[dvips,";
    if (!mBasePrefix.empty()) out() << "baseurl={" << display_url(mBasePrefix) << "},";
    out() << "colorlinks=true]{hyperref}\n"
          << "\\begin{document}\n";
    mColors = {{"black", {0, 0, 0}}, {"white", {1, 1, 1}}, {"red", {1, 0, 0}},
               {"green", {0, 1, 0}}, {"blue", {0, 0, 1}}, {"cyan", {0, 1, 1}},
               {"magenta", {1, 0, 1}}, {"yellow", {1, 1, 0}}};
    mColorSpecs.clear();
    readColorTable(kColorFiles);
    applyFormatting();
}

void CConv::writePageSeparator() {
    out() << "\n}\\par\\pagebreak[4]\n";
}

void CConv::writeBodyOpening() {
    out() << "{";
    if (!mTitle.empty() && !mContinuationPage)
        out() << "\\hypersetup{pdftitle={" << escapeTitle(mTitle) << "}}\n";
    if (!mPageLabel.empty()) out() << "\\hypertarget{" << mPageLabel << "}{}";
    out() << "\\justify\n";
}

// ***  End of a page body  ***

void CConv::endBody() {
    flushText();
    while (!mDefListStack.empty()) {
        auto closeList = CloseTagHandlers.find("dl");
        if (closeList == CloseTagHandlers.end()) {
            mDefListStack.clear();
            break;
        }
        closeLeftoverGroups("dl");  // what is open inside the list ends before it
        closeList->second(*this);
    }
    closeParagraph();
    auto closeBaseFont = SingleTagHandlers.find("/basefont");
    if (closeBaseFont != SingleTagHandlers.end()) closeBaseFont->second(*this);
    removeFrame("body", "");
    removeFrame("", "");
    if (!AttributeStack.empty()) {
        reportLeftoverFrames();
        closeLeftoverGroups("");
    }
    closeLeftoverTables(*this);
    resetStack();
    mPreformatted = false;
    mEnumDepth = 0;
}

void CConv::reportLeftoverFrames() const {
    static const char* const kRule = "**************************";
    std::cerr << "Warning: Attribute stack not empty\n" << kRule << '\n';
    for (const auto& tag : openTags()) std::cerr << tag << '\n';
    std::cerr << kRule << '\n';
}

// Elements whose end never came may have left a brace, a math shift or an
// environment open; their closing text keeps the document balanced. Frames
// from the top down to the first one named as the barrier (all of them with
// an empty barrier) get their closing text once; the frames stay.
void CConv::closeLeftoverGroups(const std::string& barrier) {
    static const std::string kClosed = "@@@group_closed";
    for (auto frame = AttributeStack.rbegin(); frame != AttributeStack.rend(); ++frame) {
        if (!barrier.empty() && frame->tag == barrier) return;
        auto closer = mGroupClosers.find(frame->tag);
        if (closer == mGroupClosers.end() || frame->attributes.count(kClosed)) continue;
        frame->attributes[kClosed] = Attribute(kClosed, INT_TYPE, 1, "1");
        closer->second(*this);
    }
}

// ***  End of the document  ***

void CConv::ensureDocumentStarted() {
    if (mPreambleWritten) return;
    writePreamble();
    writeBodyOpening();
}

void CConv::endDocument() {
    if (mContinuationPage) return;
    ensureDocumentStarted();
    out() << "\\par}\n\\end{document}\n";
    mSpiderTable.list_spider_table(out());
}
