// The parts of the document that belong to no single element: the preamble,
// the opening and separation of page bodies, the end of each page body and
// the end of the document.

#include "converter/CConv.h"
#include "fetching/url.h"
#include "converter/diagnostics.h"
#include "tables/translation.h"

namespace {

// Where the system's colour name file may be; the first that opens is read.
const std::vector<std::string> kColorFiles = {
    "/usr/X11R6/lib/X11/rgb.txt", "/usr/lib/X11/rgb.txt", "/usr/share/X11/rgb.txt",
    "/etc/X11/rgb.txt", "rgb.txt"};

}  // namespace

// ***  Start of a page body  ***

bool CConv::startBodyIfNeeded() {
    if (mBodyStarted) return false;
    startBody();
    return true;
}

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
    write("\\documentclass[letterpaper]{article}\n\\usepackage{geometry}\n\\geometry{dvips,nohead,paperheight=");
    write(mSettings.paperHeight);
    write(",paperwidth=");
    write(mSettings.paperWidth);
    write(",hmargin=");
    write(mSettings.hMargin);
    write(",vmargin=");
    write(mSettings.vMargin);
    write("}\n\\input{");
    write(mSettings.dataDir);
    write("hlx}\n");
    if (!mSettings.inlineTables) {
        write("\\input{");
        write(mTableDimFileName);
        write("}\n");
    }
    write("\\usepackage[dvips,");
    if (!mPage.basePrefix().empty()) {
        write("baseurl={");
        mWriter.writeUrl(display_url(mPage.basePrefix()));
        write("},");
    }
    write("colorlinks=true]{hyperref}\n");
    mOutline.writePreamble(mWriter);
    write("\\begin{document}\n");
    mColors.resetToBasicColors();
    mColors.readFile(kColorFiles, mWriter);
    applyFormatting();
}

void CConv::writePageSeparator() {
    write("\n}\\par\\pagebreak[4]\n");
}

void CConv::writeBodyOpening() {
    write('{');
    if (!mPage.title().empty() && !mPage.isContinuation()) {
        write("\\hypersetup{pdftitle={");
        mWriter.writeTitle(mPage.title());
        write("}}\n");
    }
    if (!mPage.label().empty()) {
        write("\\hypertarget{");
        mWriter.writeAnchorName(mPage.label());
        write("}{}");
    }
    mOutline.startPage(mWriter, display_url(mPage.basePrefix() + mPage.baseDirectory() + mPage.baseFile()));
    write("\\justify\n");
}

// ***  End of a page body  ***

void CConv::endBody() {
    flushText();
    closeLeftoverDefinitionLists();
    closeParagraph();
    if (auto closeBaseFont = SingleTagHandlers.find("/basefont")) closeBaseFont->second.run(*this);
    removeFrame("body", "");
    removeFrame("", "");
    if (!mElements.empty()) {
        reportLeftoverFrames();
        closeLeftoverGroups("");
    }
    closeLeftoverTables(*this);
    resetStack();
    mPreformatted = false;
    mLists.resetDepth();
    mBodyStarted = false;
    mOutline.endPage(mWriter);
}

// What is open inside a definition list ends before the list.
void CConv::closeLeftoverDefinitionLists() {
    auto closeList = CloseTagHandlers.find("dl");
    while (closeList && mLists.inDefinitionList()) {
        closeLeftoverGroups("dl");
        closeList->second.run(*this);
    }
}

void CConv::endBodyIfStarted() {
    if (mBodyStarted) endBody();
}

void CConv::reportLeftoverFrames() const {
    diagnostics::attributeStackNotEmpty(openTags());
}

// Elements whose end never came may have left a brace, a math shift or an
// environment open; their closing text keeps the document balanced. Frames
// from the top down to the first one named as the barrier (all of them with
// an empty barrier) get their closing text once; the frames stay.
void CConv::closeLeftoverGroups(const std::string& barrier) {
    static const Attribute kClosed("@@@group_closed", INT_TYPE, 1, "1");
    const auto& frames = mElements.frames();
    for (size_t i = frames.size(); i-- > 0;) {
        if (!barrier.empty() && frames[i].tag == barrier) return;
        auto closer = mGroupClosers.find(frames[i].tag);
        if (closer == mGroupClosers.end() || frames[i].attributes.count(kClosed.name())) continue;
        mElements.mark(i, kClosed);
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
    if (mPage.isContinuation()) return;
    ensureDocumentStarted();
    mOutline.endPage(mWriter);
    write("\\par}\n\\end{document}\n");
    mSpiderTable.list_spider_table(mWriter);
}
