// The PDF outline: what -outline adds to the document of a run of pages.

#include "markup_test_util.h"
#include "latex/LatexWriter.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace {

// Converts lists of pages as one document and compares the bookmark and title lines found in the
// LaTeX output. convertRun() drives one converter and reader through the pages in order, so anchor
// letters and page numbers carry on from page to page; outlineLines() then picks the relevant
// lines out of the result. The last test leaves the converter aside and calls the escaping for PDF
// strings directly.
struct Page {
    std::string address;
    std::string html;
};

// Converts the pages as one run, the way the driver does, with the outline on.
std::string convertRun(const std::vector<Page>& pages, bool outline = true) {
    RunSettings settings;
    settings.inlineTables = true;
    settings.outline = outline;
    ReaderRun run(settings);
    // Messages are captured just to keep them out of the test log. The capture has to be ended
    // before another one starts, since gtest allows a single stderr capturer at a time.
    testing::internal::CaptureStderr();
    for (size_t i = 0; i < pages.size(); ++i) {
        // The address given here names the page's bookmark when the page has no title.
        if (i == 0)
            run.conv.page().setFirstPage(pages[i].address, "");
        else
            run.conv.page().setContinuationPage(pages[i].address, "");
        // The input closes its file at the end of each round, so the reader must be restarted on
        // the new file before it parses again.
        StringInput input(pages[i].html);
        run.reader.restart(input.file());
        run.reader.parseAll();
        run.converter.endBodyIfStarted();
    }
    run.conv.page().endContinuation();
    run.converter.ensureDocumentStarted();
    // Pending text has to be written before the document is closed, or it would land behind the
    // end or be missing.
    run.conv.flushText();
    run.converter.endDocument();
    testing::internal::GetCapturedStderr();
    return run.out.str();
}

// The outline lines of a document in their order: bookmarks and the title.
std::vector<std::string> outlineLines(const std::string& document) {
    static const std::regex line(R"((\\bookmark\[[^\n]*|\\hypersetup\{pdftitle[^\n]*))");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), line);
         it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

using Lines = std::vector<std::string>;

// Pages sit at level 0 and a heading at the level of its number, so an h3 straight below a page
// gets level 3 without levels 1 and 2 in between. The anchor letters run on over both pages, from
// a to e.
TEST(OutlineTest, EveryPageGetsABookmarkWithItsHeadingsBelowIt) {
    const std::string document = convertRun({
        {"index.html", "<html><head><title>Home</title></head><body><h1>One</h1>x<h2>Two</h2>y</body></html>"},
        {"second.html", "<html><body><h3>Deep</h3><p>z</body></html>"},
    });
    EXPECT_EQ(outlineLines(document), (Lines{
        "\\hypersetup{pdftitle={Home}}%",
        "\\bookmark[dest={hlxmarka},level=0]{Home}%",
        "\\bookmark[dest={hlxmarkb},level=1]{One}%",
        "\\bookmark[dest={hlxmarkc},level=2]{Two}%",
        "\\bookmark[dest={hlxmarkd},level=0]{second.html}%",
        "\\bookmark[dest={hlxmarke},level=3]{Deep}%",
    }));
    EXPECT_NE(document.find("\\usepackage[open]{bookmark}\n\\begin{document}"), std::string::npos);
    // Each anchor comes before the text it marks.
    EXPECT_NE(document.find("{\\hypertarget{hlxmarka}{}\\justify"), std::string::npos);
    EXPECT_NE(document.find("\\hypertarget{hlxmarkb}{}One"), std::string::npos);
}

// The second title still names its own page's bookmark, but adds no pdftitle line.
TEST(OutlineTest, OnlyTheFirstPageNamesTheDocument) {
    const Lines lines = outlineLines(convertRun({
        {"a.html", "<title>First</title><p>a"},
        {"b.html", "<title>Second</title><p>b"},
    }));
    EXPECT_EQ(lines, (Lines{
        "\\hypersetup{pdftitle={First}}%",
        "\\bookmark[dest={hlxmarka},level=0]{First}%",
        "\\bookmark[dest={hlxmarkb},level=0]{Second}%",
    }));
}

TEST(OutlineTest, APageWithoutTitleOrAddressIsNumbered) {
    // The name falls back from title to address to the page's position in the run. With no title
    // there is no pdftitle line either.
    const Lines lines = outlineLines(convertRun({{"", "<p>a"}, {"", "<p>b"}}));
    EXPECT_EQ(lines, (Lines{
        "\\bookmark[dest={hlxmarka},level=0]{Page 1}%",
        "\\bookmark[dest={hlxmarkb},level=0]{Page 2}%",
    }));
}

TEST(OutlineTest, PageTextInTitlesAndHeadingsCannotActAsTex) {
    // The entity is decoded before the text is escaped: \&amp; in the heading becomes a plain
    // ampersand and then \&, not an escaped form of the entity.
    const Lines lines = outlineLines(convertRun({
        {"", "<title>\\input{x} {a} #1 %c</title><h1>$x$ &amp; \\def\\y{}</h1>"},
    }));
    EXPECT_EQ(lines, (Lines{
        "\\hypersetup{pdftitle={\\textbackslash{}input\\{x\\} \\{a\\} \\#1 \\%c}}%",
        "\\bookmark[dest={hlxmarka},level=0]{\\textbackslash{}input\\{x\\} \\{a\\} \\#1 \\%c}%",
        "\\bookmark[dest={hlxmarkb},level=1]{\\$x\\$ \\& \\textbackslash{}def\\textbackslash{}y\\{\\}}%",
    }));
}

TEST(OutlineTest, HeadingsWithoutTextGetNoBookmarkAndUnclosedOnesEndWithThePage) {
    // The blank h1 gets no bookmark but still uses up an anchor, so the h2 has letter c, not b.
    // The h2 is not closed, so the paragraph's words join it, and the line break and runs of
    // spaces shrink to single spaces.
    const Lines lines = outlineLines(convertRun({
        {"p.html", "<h1>  </h1><h2>  Open\n   heading  <p>and more"},
    }));
    EXPECT_EQ(lines, (Lines{
        "\\bookmark[dest={hlxmarka},level=0]{p.html}%",
        "\\bookmark[dest={hlxmarkc},level=2]{Open heading and more}%",
    }));
}

TEST(OutlineTest, LongHeadingsAreCut) {
    const std::string words(2000, 'w');
    const Lines lines = outlineLines(convertRun({{"p.html", "<h1>" + words + "</h1>"}}));
    // One line for the page and one for the heading; the index below relies on it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "\\bookmark[dest={hlxmarkb},level=1]{" + std::string(256, 'w') + "}%");
}

// The search for hlxmark also covers the anchors, which would otherwise remain in the text without
// a bookmark.
TEST(OutlineTest, WithoutTheOptionNothingChanges) {
    const std::vector<Page> pages = {{"a.html", "<title>T</title><h1>H</h1>"}, {"b.html", "<h2>I</h2>"}};
    const std::string document = convertRun(pages, false);
    EXPECT_EQ(document.find("bookmark"), std::string::npos);
    EXPECT_EQ(document.find("hlxmark"), std::string::npos);
    EXPECT_EQ(document.find("pdftitle"), std::string::npos);
}

TEST(PdfStringTextTest, Characters) {
    // Blanks are trimmed and runs of them collapse, a no-break space counting as a blank. Valid
    // UTF-8 is kept and other high bytes are read as Windows-1252, so both encodings can be given
    // without a setting. The UTF-8 form of code 96 (hex) is also mapped as Windows-1252 and gives
    // an en dash. Two literals are split before a b because it would otherwise be read as another
    // digit of the hex escape.
    const struct {
        std::string page;
        std::string text;
    } cases[] = {
        {"plain words", "plain words"},
        {" \t spaced \n\r out\x01 ", "spaced out"},
        {"\\ { } # $ % & ^ _ ~", "\\textbackslash{} \\{ \\} \\# \\$ \\% \\& \\textasciicircum{} \\_ \\textasciitilde{}"},
        {"[a] (b) <c> 'd' \"e\" f-g", "[a] (b) <c> 'd' \"e\" f-g"},
        {"caf\xe9 \xfc\xdf", "caf\xc3\xa9 \xc3\xbc\xc3\x9f"},          // ISO 8859-1
        {"\x80 \x93q\x94 \x85", "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\xa6"},  // Windows-1252
        {"a\x81\x8d\x8f\x90\x9d" "b", "ab"},                           // unassigned codes
        {"no\xa0" "break", "no break"},
        {"\xd0\x96\xd1\x83\xd0\xba \xe4\xb8\xad \xf0\x9f\x98\x80", "\xd0\x96\xd1\x83\xd0\xba \xe4\xb8\xad \xf0\x9f\x98\x80"},  // UTF-8
        {"caf\xc3\xa9 \xc2\x96 \xc2\xa0x", "caf\xc3\xa9 \xe2\x80\x93 x"},  // UTF-8 of ISO 8859-1
        {"\xe4\xb8 \xf0\x9f", "\xc3\xa4\xc2\xb8 \xc3\xb0\xc5\xb8"},  // cut sequences: bytes of Windows-1252
    };
    for (const auto& c : cases) EXPECT_EQ(escaped(c.page, Escape::PdfString), c.text) << c.page;
}

}  // namespace
