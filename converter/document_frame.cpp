// The parts of the document that belong to no single element: the preamble,
// the opening and separation of page bodies, the end of each page body and
// the end of the document.

#include "converter/Converter.h"
#include "support/url.h"
#include "support/diagnostics.h"

namespace {

// Where the system's colour name file may be; the first that opens is read.
const std::vector<std::string> kColorFiles = {
    "/usr/X11R6/lib/X11/rgb.txt", "/usr/lib/X11/rgb.txt", "/usr/share/X11/rgb.txt",
    "/etc/X11/rgb.txt", "rgb.txt"};

}  // namespace

// ***  Start of a page body  ***

bool Converter::startBodyIfNeeded() {
    if (mBodyStarted) return false;
    startBody();
    return true;
}

// Every page body starts on an empty stack. The style rules a page gives
// before its body starts are its own: those of the page before went when
// its body ended.
void Converter::resetPage() {
    mConv.resetStack();
}

void Converter::startBody() {
    resetPage();
    if (mPreambleWritten)
        writePageSeparator();
    else
        writePreamble();
    writeBodyOpening();
    mBodyStarted = true;
}

void Converter::writePreamble() {
    const RunSettings& settings = mConv.settings();
    const PageContext& page = mConv.page();
    LatexWriter& writer = mConv.writer();
    auto write = [&writer](std::string_view markup) { writer.write(markup); };
    mPreambleWritten = true;
    write("\\documentclass[letterpaper]{article}\n\\usepackage{geometry}\n\\geometry{dvips,nohead,paperheight=");
    write(settings.paperHeight);
    write(",paperwidth=");
    write(settings.paperWidth);
    write(",hmargin=");
    write(settings.hMargin);
    write(",vmargin=");
    write(settings.vMargin);
    write("}\n\\input{");
    write(settings.dataDir);
    write("hlx}\n");
    if (!settings.inlineTables) {
        write("\\input{");
        write(mTables.dimensionFileName());
        write("}\n");
    }
    write("\\usepackage[dvips,");
    if (!page.basePrefix().empty()) {
        write("baseurl={");
        writer.write(display_url(page.basePrefix()), Escape::Url);
        write("},");
    }
    write("colorlinks=true]{hyperref}\n");
    mOutline.writePreamble(writer);
    write("\\begin{document}\n");
    mConv.colors().resetToBasicColors();
    mConv.colors().readFile(kColorFiles, writer);
    mConv.applyFormatting();
}

void Converter::writePageSeparator() {
    mConv.write("\n}\\par\\pagebreak[4]\n");
}

void Converter::writeBodyOpening() {
    const PageContext& page = mConv.page();
    LatexWriter& writer = mConv.writer();
    writer.write('{');
    if (!page.title().empty() && !page.isContinuation()) {
        writer.write("\\hypersetup{pdftitle={");
        writer.write(page.title(), Escape::PdfString);
        writer.write("}}\n");
    }
    if (!page.label().empty()) {
        writer.write("\\hypertarget{");
        writer.write(page.label(), Escape::AnchorName);
        writer.write("}{}");
    }
    mOutline.startPage(writer, display_url(page.basePrefix() + page.baseDirectory() + page.baseFile()));
    writer.write("\\justify\n");
}

// ***  End of a page body  ***

void Converter::endBody() {
    mConv.flushText();
    closeLeftoverDefinitionLists();
    mConv.closeParagraph();
    mConv.runSingleTagHandler("/basefont");
    mConv.removeFrame("body", "");
    mConv.removeFrame("", "");
    if (!mConv.frames().empty()) {
        diagnostics::attributeStackNotEmpty(mConv.openTags());
        mConv.closeLeftoverGroups("");
    }
    mTables.endBody(mConv);
    mConv.setFloatAwaiting(false);
    resetPage();
    mStyles.clear();
    mConv.setPreformatted(false);
    mConv.lists().resetDepth();
    mBodyStarted = false;
    mOutline.endPage(mConv.writer());
}

// What is open inside a definition list ends before the list.
void Converter::closeLeftoverDefinitionLists() {
    while (mConv.lists().inDefinitionList()) {
        mConv.closeLeftoverGroups("dl");
        if (!mConv.runCloseTagHandler("dl")) return;
    }
}

void Converter::endBodyIfStarted() {
    if (mBodyStarted) endBody();
}

// ***  End of the document  ***

void Converter::ensureDocumentStarted() {
    if (mPreambleWritten) return;
    writePreamble();
    writeBodyOpening();
}

void Converter::endDocument() {
    if (mConv.page().isContinuation()) return;
    ensureDocumentStarted();
    mOutline.endPage(mConv.writer());
    mConv.write("\\par}\n\\end{document}\n");
    mSpiderTable.list_spider_table(mConv.writer());
}
