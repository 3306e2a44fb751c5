// The escapes of the LaTeX writer: what each one makes of the bytes that
// would act as TeX, or break the syntax, in the place it writes to.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "latex/LatexWriter.h"

namespace {

// What the writer writes for text, asked through the writer.
std::string written(std::string_view text, Escape escape) {
    std::ostringstream out;
    LatexWriter writer(out);
    writer.write(text, escape);
    return out.str();
}

struct Case {
    std::string text;
    std::string expected;
};

void expectEscapes(Escape escape, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(escaped(c.text, escape), c.expected) << c.text;
        EXPECT_EQ(written(c.text, escape), c.expected) << c.text;
    }
}

TEST(LatexEscape, Text) {
    expectEscapes(Escape::Text, {
        {"plain", "plain"},
        {"a b", "a\\ b"},
        {"50% & $", "50{\\%}\\ {\\&}\\ {\\$}"},
        {"{x}", "$\\{$x$\\}$"},
        {std::string("x\0y", 3), "x"},
    });
}

TEST(LatexEscape, TextAfterAnItemKeepsItsBracket) {
    std::ostringstream out;
    LatexWriter writer(out);
    writer.write("\\item");
    writer.guardOptionalArgument();
    writer.write("[1]", Escape::Text);
    EXPECT_EQ(out.str(), "\\item{}[1]");
}

TEST(LatexEscape, Url) {
    expectEscapes(Escape::Url, {
        {"http://h/a?b=c&d", "http://h/a?b=c&d"},
        {"a b", "a\\%20b"},
        {"%41", "\\%41"},
        {"%g{", "\\%25g\\%7B"},
        {"#x", "\\%23x"},
    });
}

TEST(LatexEscape, LinkTarget) {
    expectEscapes(Escape::LinkTarget, {
        {"http://h/a?b=c", "http://h/a?b=c"},
        {"a b#x", "a\\%20b\\#x"},
        {"%41&y", "\\%41\\&y"},
        {"{z}\\^", "\\%7Bz\\%7D\\%5C\\%5E"},
    });
}

TEST(LatexEscape, AnchorName) {
    expectEscapes(Escape::AnchorName, {
        {"a_b.c-d", "a_b.c-d"},
        {"a b", "a+20b"},
        {"caf\xe9", "caf+E9"},
    });
}

TEST(LatexEscape, Comment) {
    expectEscapes(Escape::Comment, {
        {"a%b", "a%b"},
        {"a\nb\rc", "a b c"},
    });
}

TEST(LatexEscape, PdfString) {
    expectEscapes(Escape::PdfString, {
        {" a  {b} ", "a \\{b\\}"},
        {"", ""},
    });
}

}  // namespace
