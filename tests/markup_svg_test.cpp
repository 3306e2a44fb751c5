// svg elements of a page read into SVG documents of their own: what the
// handler of the element finds in the document, and what the rest of the
// page becomes.

#include "markup_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Feeds small HTML pages through the whole reader and compares two results: the SVG document
// handed to the handler of the svg element, and the page text left around it. The tests go through
// read(), whose handler copies the document's file while the run is alive and writes [drawing] in
// the place of the picture. An expected document is kRoot plus a remainder; kRoot stops short of
// the closing bracket, so the remainder can go on with attributes or close the tag at once.
const std::string kRoot = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

struct Read {
    std::vector<std::string> documents;  // one per svg element drawn
    std::string body, err;
    size_t filesLeft = 0;  // in the temporary directory after the run
};

// A file that cannot be opened gives an empty string, so it would show up as an empty entry in
// Read::documents, not as a missing one.
std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Read read(const std::string& html, bool utf8 = false, bool images = true) {
    // mkdtemp replaces the X characters in place, so the string must be writable; afterwards it
    // holds the real directory name, which the settings, the count and the removal below depend
    // on.
    std::string pattern = (std::filesystem::temp_directory_path() / "hlxsvg.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    RunSettings settings;
    settings.tempDir = pattern + "/";
    settings.utf8 = utf8;
    settings.images = images;
    Read result;
    {
        // The block destroys the run before the directory is searched, so a file removed as late
        // as the run's destruction does not count as left over. The result stands outside because
        // the handler fills it by reference.
        ReaderRun run(settings);
        run.conv.registerElement({.name = "svg", .form = TagForm::Single, .open = [&result](CConv& c) {
                                      // The attribute is absent when no document was written, as
                                      // with images off or a drawing over the size limit.
                                      // [drawing] is written even then, so the body shows that the
                                      // handler ran.
                                      if (const Attribute* file = c.ownAttribute(kPictureDocumentKey))
                                          result.documents.push_back(file_text(file->text()));
                                      c.write("[drawing]");
                                      c.popFrame();
                                  }});
        StringInput input(html);
        run.reader.restart(input.file());
        testing::internal::CaptureStderr();
        run.reader.parseAll();
        run.converter.endBodyIfStarted();
        result.err = testing::internal::GetCapturedStderr();
        // Text still pending has to reach the stream before its contents are taken. bodyOf then
        // cuts everything through the \justify that follows the page's opening one.
        run.conv.flushText();
        result.body = bodyOf(run.out.str());
    }
    // Counts by name prefix, so other temporary files do not matter; it has to come before the
    // directory is removed.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(pattern))
        if (entry.path().filename().string().starts_with("svg")) ++result.filesLeft;
    std::filesystem::remove_all(pattern);
    return result;
}

// An empty document means that none is expected. A \justify in the body comes from a paragraph of
// the page, since the one that opens the body is already cut off.
struct Case {
    const char* what;
    std::string page;
    std::string document;  // the drawing's document, without its root's opening "<svg" and namespaces
    std::string body;      // the page's text around it
};

}  // namespace

TEST(InlineSvg, ElementsAttributesAndTextBecomeAWellFormedDocument) {
    // Some rules the expected values pin down: of x=1 x=2 the first wins; an element with an
    // editor's prefix goes together with its content, so the rect inside ink:grid vanishes; a
    // reference survives if it starts with # or data:, in either case of letters, while for others
    // the attribute goes and the element stays. A p ends an open svg, but not inside a
    // foreignObject.
    const Case cases[] = {
        {"names regain their case", "a<svg viewbox='0 0 2 1'><lineargradient gradientunits='x'/></svg>b",
         " viewBox=\"0 0 2 1\"><linearGradient gradientUnits=\"x\"/></svg>\n", "a[drawing]b"},
        {"text, title, description and style stay in the drawing",
         "<p>x<svg><title>T</title><desc>D</desc><style>a>b{fill:red} /* & */</style><text x=1>Hidden &amp; &lt;</text></svg>y",
         "><title>T</title><desc>D</desc><style>a&gt;b{fill:red} /* &amp; */</style><text x=\"1\">Hidden &amp; &lt;</text></svg>\n",
         "\\justify\nx[drawing]y"},
        {"attribute values are decoded, then escaped",
         "<svg aria-label='&quot;a&quot; &amp; <b>' data-x=\"it's\" style='font-family: \"A\"; fill: red'></svg>",
         " aria-label=\"&quot;a&quot; &amp; &lt;b&gt;\" data-x=\"it's\" style=\"font-family: &quot;A&quot;; fill: red\"/>\n",
         "[drawing]"},
        {"references stay only inside the document",
         "<svg><image href='file:///etc/passwd'/><image xlink:href='x.png'/><use xlink:href='#a'/>"
         "<image href='DATA:image/png;base64,AA'/><a href='http://h/'>l</a></svg>",
         "><image/><image/><use xlink:href=\"#a\"/><image href=\"DATA:image/png;base64,AA\"/><a>l</a></svg>\n",
         "[drawing]"},
        {"namespaces of editors and repeated attributes are left out",
         "<svg xmlns='http://www.w3.org/2000/svg' xmlns:ink='u' ink:v=1 x=1 x=2><ink:grid><rect/></ink:grid><g/></svg>",
         " x=\"1\"><g/></svg>\n", "[drawing]"},
        {"an end tag closes what is open inside", "<svg><g><text>t</svg>after",
         "><g><text>t</text></g></svg>\n", "[drawing]after"},
        {"stray end tags inside are dropped", "<svg></g><rect></rect></text></svg>z",
         "><rect/></svg>\n", "[drawing]z"},
        {"nested svg elements", "<svg><svg x=1><rect/></svg><circle/></svg>q",
         "><svg x=\"1\"><rect/></svg><circle/></svg>\n", "[drawing]q"},
        {"an HTML element ends an svg left open", "<svg><rect><p>Seen words</p>",
         "><rect/></svg>\n", "[drawing]\\justify\nSeen\\ words\n"},
        {"inside a foreignObject HTML stays in the drawing", "<svg><foreignobject><p>in</p></foreignobject></svg>out",
         "><foreignObject><p>in</p></foreignObject></svg>\n", "[drawing]out"},
        {"the end of the input ends it", "<svg><text>cut", "><text>cut</text></svg>\n", "[drawing]"},
        {"a self-closed svg", "<svg width=3 height=4/>x", " width=\"3\" height=\"4\"/>\n", "[drawing]x"},
        {"a stray svg end tag is dropped", "a</svg>b", "", "ab"},
        {"control characters are left out, Windows-1252 ones kept",
         "<svg><text>a\x01\x02\x80\xe9</text></svg>", "><text>a\xe2\x82\xac\xc3\xa9</text></svg>\n", "[drawing]"},
    };
    for (const Case& c : cases) {
        const Read r = read(c.page);
        // With an empty remainder not even the root is expected, as for the stray end tag, where
        // the handler does not run.
        const std::string expected = std::string(c.document).empty() ? "" : kRoot + c.document;
        EXPECT_EQ(r.documents.size(), expected.empty() ? 0u : 1u) << c.what;
        // The count above does not stop the test when it fails, so the index needs this guard; the
        // remaining cases still run.
        if (!r.documents.empty()) EXPECT_EQ(r.documents[0], expected) << c.what;
        EXPECT_EQ(r.body, c.body) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_EQ(r.filesLeft, 0u) << c.what;
    }
}

TEST(InlineSvg, PagesReadAsUtf8KeepTheirCharacters) {
    // The valid three-byte sequence passes unchanged, while the lone byte FF, which cannot occur
    // in UTF-8, is taken as a single-byte character and comes out as C3 BF.
    const Read r = read("<svg><text>\xe2\x82\xac \xff</text></svg>", true);
    ASSERT_EQ(r.documents.size(), 1u);
    EXPECT_EQ(r.documents[0], kRoot + "><text>\xe2\x82\xac \xc3\xbf</text></svg>\n");
}

TEST(InlineSvg, StyleRulesOfTheDrawingDoNotJoinThePage) {
    // Had the rule reached the page, the paragraph would read LOW.
    const Read r = read("<svg><style>p { text-transform: uppercase }</style></svg><p>low</p>");
    EXPECT_EQ(r.body, "[drawing]\\justify\nlow\n");
}

TEST(InlineSvg, WithoutImagesNothingIsWritten) {
    // The last argument turns images off. The words inside the svg are still swallowed, not passed
    // on as page text.
    const Read r = read("a<svg><text>words</text></svg>b", false, false);
    EXPECT_TRUE(r.documents.empty());
    EXPECT_EQ(r.body, "a[drawing]b");
    EXPECT_EQ(r.filesLeft, 0u);
}

TEST(InlineSvg, ADrawingTooLargeIsReportedAndNotDrawn) {
    const std::string page = "<svg><text>" + std::string(33u << 20, 'w') + "</text></svg>x";
    const Read r = read(page);
    EXPECT_TRUE(r.documents.empty());
    EXPECT_EQ(r.err, "Could not draw SVG picture [svg element, line 1]: larger than 32 MiB\n");
    EXPECT_EQ(r.body, "[drawing]x");
    EXPECT_EQ(r.filesLeft, 0u);
}

TEST(InlineSvg, WhatIsKeptOfADocumentIsBounded) {
    std::string nested = "<svg>";
    // Deeper than the collector keeps, so that the innermost text falls beyond the limit.
    for (int i = 0; i < 1200; ++i) nested += "<g>";
    nested += "deep</svg>after";
    Read r = read(nested);
    ASSERT_EQ(r.documents.size(), 1u);
    size_t groups = 0;
    // End tags do not match, as a slash follows their bracket. The svg root takes one level
    // itself, which leaves kMaxDepth - 1 for the groups.
    for (size_t at = 0; (at = r.documents[0].find("<g", at)) != std::string::npos; ++at) ++groups;
    EXPECT_EQ(groups, SvgCollector::kMaxDepth - 1);
    EXPECT_EQ(r.documents[0].find("deep"), std::string::npos);
    EXPECT_EQ(r.body, "[drawing]after");

    std::string attributes = "<svg";
    // Names run from a0 to a1499; the first thousand are kept, so a999 is the last one present and
    // a1000 the first one missing.
    for (int i = 0; i < 1500; ++i) attributes += " a" + std::to_string(i) + "=1";
    r = read(attributes + "></svg>");
    ASSERT_EQ(r.documents.size(), 1u);
    EXPECT_NE(r.documents[0].find(" a999=\"1\""), std::string::npos);
    EXPECT_EQ(r.documents[0].find(" a1000="), std::string::npos);
}
