// SVG documents as pictures: how one is recognised, the size it is drawn
// at, and what a drawing that cannot be made says.

#include "images/ImageFiles.h"
#include "images/svg_document.h"
#include "images/svg_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The attributes are put straight after the closing quote of the namespace, so a text that is not
// empty has to begin with a blank.
std::string svg(const std::string& attributes) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"" + attributes + "><rect width=\"10\" height=\"10\"/></svg>";
}

}  // namespace

// Only the outermost element counts, so an svg inside html is refused, while a prefixed svg:svg is
// accepted. The long prolog holds a byte order mark, a comment with ">" in it and a document type
// with a tag inside an entity; a search that stopped at the first ">" or "<" would go wrong on it.
TEST(SvgDocument, TheRootIsFoundAfterTheProlog) {
    const struct {
        std::string document;
        bool svg;
    } cases[] = {
        {svg(""), true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a > b -->\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"x.dtd\" [ <!ENTITY e \"<g>\"> ]>\n" + svg(" width='1'"), true},
        {"<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>", true},
        {"<html><svg/></html>", false},
        {"<svgx/>", false},
        {"<!-- unclosed <svg/>", false},
        {"<svg width=1>", false},  // not XML
        {"\x89PNG\r\n", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(find_svg_root(c.document).has_value(), c.svg) << c.document;
}

// Lengths are taken at 96 pixels to the inch, so 12pt gives 16. With a view box of 100 by 50, a
// width of 200 gives a height of 100 and a height of 20 a width of 40. Zero, negative or automatic
// values count as not given, and 300 by 150 fills in. The oversized 1e9 by 1e8 is reduced to 10000
// by 1000, which keeps its ratio of ten to one.
TEST(SvgDocument, SizedAsABrowserSizesAnSvgImage) {
    const struct {
        std::string attributes;
        double width, height;
        bool keepsAspect;
    } cases[] = {
        {" width='100' height='50'", 100, 50, false},
        {" width='2in' height='1cm'", 192, 96 / 2.54, false},
        {" width='12pt' height='1em'", 16, 16, false},
        {" width='200' viewBox='0 0 100 50'", 200, 100, true},
        {" height='20' viewBox='0,0,100,50'", 40, 20, true},
        {" viewBox='0 0 64 32'", 64, 32, true},
        {" viewBox='0 0 64 32' preserveAspectRatio='none'", 64, 32, false},
        {"", 300, 150, false},
        {" width='50%' height='auto'", 300, 150, false},
        {" width='80'", 80, 150, false},
        {" viewBox='0 0 0 5' width='-3'", 300, 150, false},
        {" width='1e9' height='1e8'", 10000, 1000, false},
    };
    for (const auto& c : cases) {
        const auto root = find_svg_root(svg(c.attributes));
        // Stops before an empty result is read.
        ASSERT_TRUE(root) << c.attributes;
        const SvgSize size = intrinsic_size(*root);
        EXPECT_NEAR(size.width, c.width, 0.01) << c.attributes;
        EXPECT_NEAR(size.height, c.height, 0.01) << c.attributes;
        EXPECT_EQ(size.keepsAspect, c.keepsAspect) << c.attributes;
    }
    // The second argument is the width that percentages refer to: half of 600 is 300, and the view
    // box of ten to one makes the height 30.
    const auto percent = find_svg_root(svg(" width='50%' viewBox='0 0 10 1'"));
    EXPECT_NEAR(intrinsic_size(*percent, 600).width, 300, 0.01);
    EXPECT_NEAR(intrinsic_size(*percent, 600).height, 30, 0.01);
}

// The old width and height go, whichever quotes they use, and the new pair is written right after
// the tag name. The blanks around the removed attributes stay, hence the double ones in the
// expected text. The width of the inner g is not touched.
TEST(SvgDocument, TheRootIsWrittenAgainWithItsSize) {
    const std::string document = "<?xml version='1.0'?><svg width='1' a='b' height=\"2\" c='d'><g width='7'/></svg>";
    const SvgSize size{300, 150.5, false};
    EXPECT_EQ(with_size(document, *find_svg_root(document), size),
              "<?xml version='1.0'?><svg width=\"300\" height=\"150.5\"  a='b'  c='d'><g width='7'/></svg>");
}

TEST(SvgDrawing, WhatCannotBeDrawnSaysWhy) {
    // mkdtemp writes the final name into this buffer, so it must be an array and not a string
    // literal.
    char name[] = "/tmp/hlxsvgunit.XXXXXX";
    const std::string dir = std::string(mkdtemp(name)) + "/";
    const struct {
        std::string program, document, problem;
    } cases[] = {
        {"/nonexistent/rsvg-convert", svg(""), "/nonexistent/rsvg-convert is not installed (Debian package librsvg2-bin)"},
        {"false", svg(""), "false ended with status 1"},
        {"true", svg(""), "true drew nothing"},
        {"rsvg-convert", "<html/>", "not an SVG document"},
    };
    for (const auto& c : cases) {
        set_svg_program(c.program);
        ImageFiles files;
        ASSERT_TRUE(files.reserve(dir, "x.svg"));
        ConvertedImage image;
        EXPECT_EQ(draw_svg(c.document, files, image), c.problem) << c.program;
        files.removeDownload();
        files.removeEps();
    }
    set_svg_program("rsvg-convert");
    std::filesystem::remove_all(dir);
}

// Runs the real converter, so it has to be installed for this test to pass. The size of 40 by 20
// comes from the view box alone.
TEST(SvgDrawing, ADrawingIsAnEpsPageOfItsSize) {
    char name[] = "/tmp/hlxsvgunit.XXXXXX";
    const std::string dir = std::string(mkdtemp(name)) + "/";
    ImageFiles files;
    ASSERT_TRUE(files.reserve(dir, "x.svg"));
    ConvertedImage image;
    ASSERT_EQ(draw_svg(svg(" viewBox='0 0 40 20'"), files, image), "");
    EXPECT_TRUE(image.drawing);
    EXPECT_TRUE(image.keepsAspect);
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 20);
    std::ifstream eps(image.epsFile);
    std::stringstream text;
    text << eps.rdbuf();
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // file begins with the EPS header.
    EXPECT_EQ(text.str().rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
    // The sized document is what was drawn.
    std::ifstream sized(files.download());
    std::stringstream sizedText;
    sizedText << sized.rdbuf();
    EXPECT_NE(sizedText.str().find("width=\"40\" height=\"20\""), std::string::npos);
    std::filesystem::remove_all(dir);
}
