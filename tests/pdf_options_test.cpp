// The command line of hlx-pdf.

#include "pdf/pdf_options.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

// Passes argument lists to read_pdf_command_line() and checks the request, error or help flag that
// comes back. The reader takes its own options, such as -o and -keep, for itself and hands the
// converter's on in their order, wherever the page stands among them.
TEST(PdfOptionsTest, PagesOutputsAndConverterOptions) {
    // Without -o the output is named after the last part of the input: the query and extension go,
    // an address without a path gives its host, and standard input gives page.pdf. Unsuitable
    // characters turn into underscores, so it's%20$(x) becomes it_s_20__x_. An option's value is
    // not mistaken for a page, even if it looks like an address or is a lone dash.
    const struct {
        Args args;
        PageSource source;
        std::string input, output, keep;
        Args converterOptions;
    } cases[] = {
        {{"examples/index.html"}, PageSource::File, "examples/index.html", "index.pdf", "", {}},
        {{"site/my page (1).htm", "-o", "out.pdf"}, PageSource::File, "site/my page (1).htm", "out.pdf", "", {}},
        {{"http://example.com/a/b.html?x=1"}, PageSource::Url, "http://example.com/a/b.html?x=1", "b.pdf", "", {}},
        {{"https://example.com/"}, PageSource::Url, "https://example.com/", "example.com.pdf", "", {}},
        {{"http://h/it's%20$(x).html"}, PageSource::Url, "http://h/it's%20$(x).html", "it_s_20__x_.pdf", "", {}},
        {{"-", "-keep", "k"}, PageSource::StandardInput, "", "page.pdf", "k", {}},
        {{"-nostyles", "-url", "http://x/", "-spiderlimit", "2", "p.html", "-notables"},
         PageSource::File, "p.html", "p.pdf", "", {"-nostyles", "-url", "http://x/", "-spiderlimit", "2", "-notables"}},
        {{"-o", "-", "p.html"}, PageSource::File, "p.html", "-", "", {}},
    };
    for (const auto& c : cases) {
        const PdfCommandLine line = read_pdf_command_line(c.args);
        const std::string label = c.args[0];
        EXPECT_EQ(line.error, "") << label;
        EXPECT_FALSE(line.help) << label;
        EXPECT_EQ(line.request.source, c.source) << label;
        EXPECT_EQ(line.request.input, c.input) << label;
        EXPECT_EQ(line.request.output, c.output) << label;
        EXPECT_EQ(line.request.keepDirectory, c.keep) << label;
        EXPECT_EQ(line.request.converterOptions, c.converterOptions) << label;
    }
}

TEST(PdfOptionsTest, DataDirectoryIsNoted) {
    EXPECT_TRUE(read_pdf_command_line({"-data", "d/", "p.html"}).request.dataGiven);
    EXPECT_FALSE(read_pdf_command_line({"p.html"}).request.dataGiven);
}

TEST(PdfOptionsTest, Errors) {
    // A lone dash counts as a page, whereas an empty argument is an unknown option.
    const struct {
        Args args;
        std::string error;
    } cases[] = {
        {{}, "no page given"},
        {{"-nostyles"}, "no page given"},
        {{"a.html", "b.html"}, "more than one page given"},
        {{"-", "a.html"}, "more than one page given"},
        {{"-x", "a.html"}, "unknown option [-x]"},
        {{"", "a.html"}, "unknown option []"},
        {{"a.html", "-o"}, "-o needs a value"},
        {{"a.html", "-url"}, "-url needs a value"},
    };
    // The first case has no arguments, so the label must not index into it.
    for (const auto& c : cases)
        EXPECT_EQ(read_pdf_command_line(c.args).error, c.error) << (c.args.empty() ? "" : c.args[0]);
}

TEST(PdfOptionsTest, HelpIsReadInItsTurn) {
    // Help counts even with an unknown option after it or no page at all.
    EXPECT_TRUE(read_pdf_command_line({"a.html", "-help", "-x"}).help);
    EXPECT_TRUE(read_pdf_command_line({"-h"}).help);
    EXPECT_FALSE(read_pdf_command_line({"-x", "-h"}).help);  // the mistake comes first
}

}  // namespace
