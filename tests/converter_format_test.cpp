// The document frame and the formatting state: what they write, and when.

#include "converter/Converter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Drives a Converter that writes into a string and compares the exact LaTeX text produced by page
// frames, colours and formatting. Tests push element frames, set properties on them and call the
// emit or close methods, which write according to the nearest property and what was written last.
// take() returns the text since its previous call and empties the stream, so many tests call it
// once just to drop setup output. Formatting state lasts for a whole test, which makes the order
// of cases matter.
struct FrameFixture : ::testing::Test {
    std::ostringstream out;
    // Members are built in the order declared: the converter needs the stream, and the reference
    // below needs the converter.
    Converter converter{out, inlineTables()};
    CConv& conv = converter.conv();

    // Tables inlined: the preamble names no dimension file.
    static RunSettings inlineTables() {
        RunSettings settings;
        settings.inlineTables = true;
        return settings;
    }

    std::string take() {
        std::string text = out.str();
        out.str("");
        return text;
    }

    void push(const std::string& tag) { conv.pushFrame(tag); }

    // Back to the base frame alone, as at the start of a page body.
    void toBaseFrame() {
        while (conv.frames().size() > 1) conv.popFrame();
    }

    // Unlike toBaseFrame, this removes the base frame too, so no property can be found and the
    // emit methods have to fall back on their defaults.
    void clearStack() {
        while (!conv.frames().empty()) conv.popFrame();
    }
};

// A color file of the given text under the temporary directory, with a
// name of its own so that tests run side by side do not share it, removed
// when the object goes, however the test ends. It stands for its path.
class ColorFile {
public:
    // mkstemp creates the file and fills in the X characters of mPath. Its descriptor is closed
    // because the text is written through a stream opened by path; that stream is a temporary, so
    // the text is on file when the statement ends.
    explicit ColorFile(const std::string& text) : mPath(::testing::TempDir() + "hlxcolors.XXXXXX") {
        const int fd = mkstemp(mPath.data());
        EXPECT_GE(fd, 0) << mPath;
        if (fd >= 0) close(fd);
        std::ofstream(mPath) << text;
    }
    ~ColorFile() { std::remove(mPath.c_str()); }
    // Two objects with one path would both remove the file, the first while the other still stands
    // for it.
    ColorFile(const ColorFile&) = delete;
    ColorFile& operator=(const ColorFile&) = delete;

    operator std::string() const { return mPath; }

private:
    std::string mPath;
};

// The object is built directly in the caller's place, so the deleted copy constructor is not
// needed. Used inside a readFile call, it lives until the end of that statement, so the file
// exists while it is read.
ColorFile colorFile(const std::string& text) {
    return ColorFile(text);
}

// Removes the dimension file a converter opened, and the name reserved
// beside it, when the test ends.
struct DimensionFileRemover {
    Converter& converter;
    ~DimensionFileRemover() {
        const std::string& name = converter.tables().dimensionFileName();
        // A name this short has no file to remove, and below four characters the subtraction
        // further down would wrap around. For a longer name, cutting the last four characters
        // gives the reserved name.
        if (name.size() <= 4) return;
        std::remove(name.c_str());
        std::remove(name.substr(0, name.size() - 4).c_str());
    }
};

}  // namespace

// ***  Preamble and page bodies  ***

TEST(FrameTest, PreambleWithDefaults) {
    std::ostringstream out;
    RunSettings settings;
    settings.tempDir = ::testing::TempDir();
    Converter converter(out, settings);
    // Declared after the converter, so it is destroyed first and can still ask it for the file
    // name.
    DimensionFileRemover remover{converter};
    // The file has to be open before the body starts, because the preamble names it in an \input
    // line.
    ASSERT_TRUE(converter.openTableDimFile());
    converter.startBodyIfNeeded();
    std::string text = out.str();
    // The colour definitions in the middle are not compared: the head is cut at the first of them,
    // and the tail is measured from the end of the text.
    EXPECT_EQ(text.substr(0, text.find("\\definecolor")),
              "\\documentclass[letterpaper]{article}\n"
              "\\usepackage{geometry}\n"
              "\\geometry{dvips,nohead,paperheight=11in,paperwidth=8.5in,hmargin=0.5in,vmargin=0.5in}\n"
              "\\input{hlx}\n"
              "\\input{" + converter.tables().dimensionFileName() + "}\n"
              "\\usepackage[dvips,colorlinks=true]{hyperref}\n"
              "\\begin{document}\n");
    std::string end = "\\mdseries \\upshape \\fontfamily{ptm}\\selectfont \\fontsize{10}{12}\\selectfont "
                      "\\color{black}\\justify\n{\\justify\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_TRUE(converter.bodyStarted());
}

TEST(FrameTest, PreambleWithInlineTablesBaseUrlAndSettings) {
    std::ostringstream out;
    RunSettings settings;
    settings.inlineTables = true;
    settings.dataDir = "/usr/share/hlx/";
    settings.paperWidth = "210mm";
    Converter converter(out, settings);
    CConv& conv = converter.conv();
    // The expected baseurl keeps the user name and the port but drops the password and the final
    // slash.
    conv.page().setFirstPage("http://joe:pw@example.com:8080/", "spider_xxx_0");
    // Braces, ampersand and backslash are special in LaTeX and must come out escaped. The empty
    // braces after \textbackslash keep "more" from being read as part of the command.
    conv.page().setTitle("A {title} & \\more");
    converter.startBodyIfNeeded();
    std::string text = out.str();
    EXPECT_NE(text.find("paperwidth=210mm,"), std::string::npos);
    EXPECT_NE(text.find("\\input{/usr/share/hlx/hlx}\n\\usepackage[dvips,baseurl={http://joe@example.com:8080},"
                        "colorlinks=true]{hyperref}\n"),
              std::string::npos);
    EXPECT_EQ(text.find("\\input{/var"), std::string::npos);
    EXPECT_NE(text.find("{\\hypersetup{pdftitle={A \\{title\\} \\& \\textbackslash{}more}}\n"
                        "\\hypertarget{spider_xxx_0}{}\\justify\n"),
              std::string::npos);
}

TEST_F(FrameFixture, LaterPagesAreSeparatedAndAnchored) {
    converter.startBodyIfNeeded();
    converter.endBody();
    take();
    conv.page().setContinuationPage("http://h/d/p3.html", "spider_xxx_3");
    conv.page().setTitle("not written again");
    converter.startBodyIfNeeded();
    // The brace closing the first page's group comes with the start of the next page. The page
    // title is not repeated, as it belongs to the preamble of the first page.
    EXPECT_EQ(take(), "\n}\\par\\pagebreak[4]\n{\\hypertarget{spider_xxx_3}{}\\justify\n");
    converter.endDocument();
    EXPECT_EQ(take(), "");
}

// A run whose pages were all empty still writes a complete document.
TEST_F(FrameFixture, DocumentWithoutAnyBodyGetsItsPreamble) {
    converter.endDocument();
    std::string text = take();
    // 36 is the length of the document class line without its line break.
    EXPECT_EQ(text.substr(0, 36), "\\documentclass[letterpaper]{article}");
    EXPECT_NE(text.find("\\justify\n{\\justify\n\\par}\n\\end{document}\n"), std::string::npos);
}

TEST_F(FrameFixture, FirstBodyOnALaterPageStillGetsThePreamble) {
    conv.page().setContinuationPage("http://h/d/p1.html", "spider_xxx_1");
    converter.startBodyIfNeeded();
    EXPECT_EQ(take().substr(0, 36), "\\documentclass[letterpaper]{article}");
}

TEST_F(FrameFixture, DocumentEndsWithTheListing) {
    converter.startBodyIfNeeded();
    take();
    converter.endDocument();
    EXPECT_EQ(take(), "\\par}\n\\end{document}\n\n%% %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n"
                      "%% Spider Table\n%% %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n\n");
}

// ***  Colours  ***

TEST_F(FrameFixture, ColorTableReadsTheFirstFileThatOpens) {
    // The line with leading blanks is passed over, while the trailing blanks of "alice blue" are
    // trimmed. Numbers may continue on the next line, so "0 0" and "128 navy" make one colour.
    // Three numbers without a name define nothing.
    const ColorFile file(
        "! comment\n"
        "255 250 250\t\tsnow\n"
        "  240 248 255 skipped\n"
        "\n"
        "240 248 255\t\talice blue  \n"
        "0 0\n128 navy\n"
        "1 2 3   \n");
    // The first path does not open, so the second is read and the third is left alone. Components
    // are divided by 255: 250 becomes 0.980392.
    conv.colors().readFile({"/nonexistent/rgb.txt", file, "/usr/share/X11/rgb.txt"}, conv.writer());
    EXPECT_EQ(take(), "\\definecolor{snow}{rgb}{1,0.980392,0.980392}\n"
                      "\\definecolor{alice blue}{rgb}{0.941176,0.972549,1}\n"
                      "\\definecolor{navy}{rgb}{0,0,0.501961}\n");
    EXPECT_TRUE(conv.colors().knows("alice blue"));
    EXPECT_FALSE(conv.colors().knows("skipped"));
}

TEST_F(FrameFixture, ColorTableStopsAtMalformedAndOverlongLines) {
    // The "x" in place of a number ends the reading: "a" is already written, and "c" is not
    // reached although its line is well formed.
    conv.colors().readFile({colorFile("1 2 3 a\n4 x 6 b\n7 8 9 c\n")}, conv.writer());
    EXPECT_EQ(take(), "\\definecolor{a}{rgb}{0.00392157,0.00784314,0.0117647}\n");
    // With its mark the comment line is 512 characters long. That ends the reading too, even
    // though a shorter comment would be skipped.
    conv.colors().readFile({colorFile("1 2 3 a\n#" + std::string(511, 'x') + "\n7 8 9 c\n")}, conv.writer());
    EXPECT_EQ(take(), "\\definecolor{a}{rgb}{0.00392157,0.00784314,0.0117647}\n");
    // The rest of the line after the numbers, its blank included, is cut at 254 characters.
    conv.colors().readFile({colorFile("1 2 3 " + std::string(300, 'n') + "\n7 8 9 c\n")}, conv.writer());
    EXPECT_EQ(take(), "\\definecolor{" + std::string(253, 'n') + "}{rgb}{0.00392157,0.00784314,0.0117647}\n");
    conv.colors().readFile({"/nonexistent/rgb.txt"}, conv.writer());
    EXPECT_EQ(take(), "");
}

TEST_F(FrameFixture, ColorArguments) {
    conv.colors().readFile({colorFile("255 0 0 red\n255 250 250 snow\n")}, conv.writer());
    // Hexadecimal values may be shortened or overlong: "#00c" doubles its digits, so cc gives
    // 204/255 = 0.8; "#8" is filled up with zeros to 80, or 128/255; digits after the sixth are
    // dropped. Without the mark, five digits are no colour. In rgb(), 300 and -5 are clamped to 1
    // and 0, and the alpha part is ignored. Names match in any case and are written in lower case.
    // An empty result means no usable colour.
    struct Case { const char* value; const char* written; } cases[] = {
        {"#FF0000", "[rgb]{1,0,0}"}, {"red", "{red}"}, {" snow ", "{snow}"},
        {"00ff00", "[rgb]{0,1,0}"}, {"#fff", "[rgb]{1,1,1}"}, {"#00c", "[rgb]{0,0,0.8}"},
        {"#8", "[rgb]{0.501961,0,0}"}, {"#0000ffcc", "[rgb]{0,0,1}"}, {"#gg0000", "[rgb]{0,0,0}"},
        {"Red", "{red}"}, {"SNOW", "{snow}"}, {"00ff0", ""}, {"", ""}, {"   ", ""},
        {"rgb(255, 0, 0)", "[rgb]{1,0,0}"}, {"rgb(100%,50%,0%)", "[rgb]{1,0.5,0}"},
        {"RGBA(0 0 255 / 0.5)", "[rgb]{0,0,1}"}, {"rgb(300,-5,0)", "[rgb]{1,0,0}"},
        {"rgb(1,2)", ""}, {"rgb(a,b,c)", ""}, {"hsl(0,0%,0%)", ""}};
    for (const auto& c : cases) EXPECT_EQ(conv.colors().latexColor(c.value), c.written) << c.value;
}

TEST_F(FrameFixture, LinkColor) {
    conv.colors().readFile({colorFile("0 0 128 navy\n")}, conv.writer());
    take();
    const std::string hypersetup =
        "\\hypersetup{urlcolor=hyperlinkcolor,anchorcolor=hyperlinkcolor,linkcolor=hyperlinkcolor}\n";
    conv.colors().writeLinkColor("#ff0000", conv.writer());
    EXPECT_EQ(take(), "\\definecolor{hyperlinkcolor}{rgb}{1,0,0}\n" + hypersetup);
    // A named colour is written by its components, not its name: 128/255 gives 0.501961. An
    // unknown name, as below, writes neither the definition nor the link setup.
    conv.colors().writeLinkColor("navy", conv.writer());
    EXPECT_EQ(take(), "\\definecolor{hyperlinkcolor}{rgb}{0,0,0.501961}\n" + hypersetup);
    conv.colors().writeLinkColor("nothing", conv.writer());
    EXPECT_EQ(take(), "");
}

// ***  Formatting state  ***

TEST_F(FrameFixture, SeriesIsWrittenOnlyWhenItChanges) {
    conv.emitSeries();
    EXPECT_EQ(take(), "\\mdseries ");
    push("b");
    conv.setProperty(Property::FontSeries, INT_TYPE, 1, "");
    conv.emitSeries();
    // The inner "b" asks for what is already in force, so one \bfseries serves both. Closing it
    // leaves the outer one bold and writes nothing; only closing the outer one brings \mdseries.
    push("b");
    conv.setProperty(Property::FontSeries, INT_TYPE, 1, "");
    conv.emitSeries();
    EXPECT_EQ(take(), "\\bfseries ");
    conv.closeElements("b", "", 1);
    EXPECT_EQ(take(), "");
    conv.closeElements("b", "", 1);
    EXPECT_EQ(take(), "\\mdseries ");
    clearStack();
    conv.emitSeries();
    EXPECT_EQ(take(), "\\mdseries ");  // no property at all: forced
}

TEST_F(FrameFixture, ShapeBitsAreWrittenOneAfterAnother) {
    push("x");
    // The value 3 has the bits 1 and 2 set, and each of them writes its own command.
    conv.setProperty(Property::FontShape, INT_TYPE, 3, "");
    conv.emitShape();
    EXPECT_EQ(take(), "\\itshape \\slshape ");
}

TEST_F(FrameFixture, FamilyWithoutPropertyIsForced) {
    conv.emitFamily();
    // The second call repeats what was just written and adds nothing. After clearStack the same
    // line is written again, because without a property the state is not compared.
    conv.emitFamily();
    EXPECT_EQ(take(), "\\fontfamily{ptm}\\selectfont ");
    clearStack();
    conv.emitFamily();
    EXPECT_EQ(take(), "\\fontfamily{ptm}\\selectfont ");
}

TEST_F(FrameFixture, AlignmentWords) {
    // Each word differs from the one before, so each is written; the order counts. "middle" is no
    // known alignment and falls back to the default "justify", which is then current when
    // emitAlign is called after the loop.
    struct Case { const char* value; const char* written; } cases[] = {
        {"Right", "\\flushright\n"}, {"LEFT", "\\flushleft\n"}, {"center", "\\center\n"},
        {"middle", "\\justify\n"}};
    for (const auto& c : cases) {
        push("p");
        conv.setProperty(Property::ParAlign, STRING_TYPE, c.value);
        EXPECT_TRUE(conv.emitAlignDefault("justify", true));
        EXPECT_EQ(take(), c.written);
        conv.popFrame();
    }
    EXPECT_FALSE(conv.emitAlign());  // justify again: nothing to write
    EXPECT_EQ(take(), "");
}

TEST_F(FrameFixture, ColorIsConvertedAndComparedAsALatexArgument) {
    conv.colors().readFile({colorFile("255 0 0 red\n")}, conv.writer());
    take();
    push("font");
    conv.setProperty(Property::FontColor, STRING_TYPE, "red");
    conv.emitColor();
    conv.emitColor();
    conv.setProperty(Property::FontColor, STRING_TYPE, "#00FF00");
    conv.emitColor();
    // A value that converts to no LaTeX colour writes nothing, so the green set before stays in
    // force.
    conv.setProperty(Property::FontColor, STRING_TYPE, "bogus");
    conv.emitColor();
    EXPECT_EQ(take(), "\\color{red}\\color[rgb]{0,1,0}");
}

TEST_F(FrameFixture, SizeLinesUseSixSignificantDigits) {
    // The line height is 1.2 times the size: 5 gives 6, and 24.8832 gives 29.85984, printed as
    // 29.8598. The repeated call writes nothing.
    for (double size : {5.0, 24.8832}) {
        push("x");
        conv.setSizePoints(size);
        conv.emitSize();
        conv.emitSize();
    }
    EXPECT_EQ(take(), "\\fontsize{5}{6}\\selectfont \\fontsize{24.8832}{29.8598}\\selectfont ");
}

TEST_F(FrameFixture, SizeLadder) {
    // Steps stop at the ends, 5 and 24.8832: five steps down from 10 end at 5. A size between two
    // rungs moves up even with no step, 11 to 12, and 4 is raised to 5. A size above the top does
    // not stay there: 30 with one step gives 12, the same as 10 does.
    struct Case { double start; int steps; double result; } cases[] = {
        {30, 1, 12}, {24.8832, 1, 24.8832}, {10, 1, 12}, {10, -5, 5}, {11, 0, 12}, {4, -1, 5}};
    for (const auto& c : cases) {
        toBaseFrame();
        push("x");
        conv.setSizePoints(c.start);
        conv.stepSize(c.steps);
        const Attribute* size = conv.nearestProperty(Property::FontSize);
        ASSERT_TRUE(size);
        EXPECT_DOUBLE_EQ(size->doubleValue(), c.result) << c.start << " " << c.steps;
    }
}

TEST_F(FrameFixture, SetSizePositionFlushesAndWrites) {
    push("big");
    conv._filter_text("t");
    // This text is still held back when the size changes. It has to be written before the size
    // command, or it would appear in the new size.
    conv.setSizePosition(12);
    EXPECT_EQ(take(), "t\\fontsize{24.8832}{29.8598}\\selectfont ");
}

TEST_F(FrameFixture, ClosingElementsRestoresWhatTheyChanged) {
    struct Case { const char* tag; const char* written; } cases[] = {
        {"u", "}}"}, {"div", "\\par "}, {"center", "\\justify\n\\unskip "}, {"font", ""}};
    for (const auto& c : cases) {
        toBaseFrame();
        // Writes the base state first, so that the closing below is measured against known
        // formatting; take() then drops this output.
        conv.applyFormatting();
        push(c.tag);
        push(c.tag);
        take();
        // The limit of 1000 is far above the two open frames, so both are closed. Two "u" frames
        // give two pairs' worth of closing, one brace each, while two "div" frames share a single
        // \par.
        conv.closeElements(c.tag, "", 1000);
        EXPECT_EQ(take(), c.written) << c.tag;
    }
    toBaseFrame();
    push("i");
    push("table");
    // The "i" lies below the stopper "table" and is therefore not closed: base frame, "i" and
    // "table" remain, three in all.
    conv.closeElements("i", "table", 1000);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(conv.frames().size(), 3u);
}

TEST_F(FrameFixture, CloseAllInlineStopsAtTheStopper) {
    push("b");
    push("td");
    push("u");
    push("i");
    conv.setProperty(Property::FontShape, INT_TYPE, 1, "");
    conv.emitShape();
    take();
    // Closing runs from the top down: "i" restores the shape, then "u" closes its brace, and "td"
    // stops it, so the "b" below stays open. openTags lists the innermost first, with the base
    // frame's empty tag last.
    conv.closeAllInline("td");
    EXPECT_EQ(take(), "\\upshape }");
    EXPECT_EQ(conv.openTags(), (std::vector<std::string>{"td", "b", ""}));
}
