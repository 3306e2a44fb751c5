// What hlx-pdf reads from a LaTeX log.

#include "pdf/latex_log.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

const char* const kStatistics =
    "Here is how much of TeX's memory you used:\n"
    " 423 strings out of 478052\n"
    "\n"
    "No pages of output.\n";

TEST(LatexLogTest, TheFirstErrorWithItsContext) {
    const struct {
        std::string log;
        Lines excerpt;
    } cases[] = {
        {"(./document.tex\n! Undefined control sequence.\nl.4 \\foo\n         bar \n", Lines{
             "! Undefined control sequence.", "l.4 \\foo", "         bar"}},
        {"! Too many }'s.\nl.4 x}\n       \n", Lines{"! Too many }'s.", "l.4 x}"}},
        {"! LaTeX Error: \\begin{itemize} on input line 4 ended by \\end{document}.\n\n"
         "See the LaTeX manual or LaTeX Companion for explanation.\n"
         "Type  H <return>  for immediate help.\n"
         " ...                                              \n"
         "                                                  \n"
         "l.4 \\begin{itemize} x \\end{document}\n"
         "                                     \n", Lines{
             "! LaTeX Error: \\begin{itemize} on input line 4 ended by \\end{document}.",
             "l.4 \\begin{itemize} x \\end{document}"}},
        {"! LaTeX Error: File `hlx.tex' not found.\n\n"
         "Type X to quit or <RETURN> to proceed,\n"
         "or enter new name. (Default extension: tex)\n\n"
         "Enter file name: \n! Emergency stop.\n<read *> \n         \n"
         "l.4 \\input{hlx}\n                   ^^M \n", Lines{
             "! LaTeX Error: File `hlx.tex' not found.", "! Emergency stop.", "<read *>",
             "l.4 \\input{hlx}", "                   ^^M"}},
        {"Overfull \\hbox\nwarning! in a line\nOutput written on document.dvi (1 page).\n", Lines{}},
        {"! Emergency stop.\n*** (job aborted, no legal \\end found)\n\n", Lines{
             "! Emergency stop.", "*** (job aborted, no legal \\end found)"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(latex_error_excerpt(c.log + kStatistics), c.excerpt) << c.log;
    }
}

TEST(LatexLogTest, AnErrorWithoutLineNumberIsCut) {
    std::string log = "! Error without end.\n";
    for (int i = 0; i < 100; ++i) log += "context " + std::to_string(i) + "\n";
    EXPECT_EQ(latex_error_excerpt(log).size(), 12u);
}

TEST(LatexLogTest, RerunsAndPages) {
    EXPECT_TRUE(latex_wants_rerun("Package hyperref Warning: Rerun to get /PageLabels entry.\n"));
    EXPECT_TRUE(latex_wants_rerun("LaTeX Warning: Label(s) may have changed. Rerun to get cross-references right.\n"));
    EXPECT_FALSE(latex_wants_rerun("Output written on document.dvi (3 pages, 1234 bytes).\n"));
    EXPECT_EQ(latex_page_count("Output written on document.dvi (3 pages, 1234 bytes).\n"), 3);
    EXPECT_EQ(latex_page_count("Output written on document.dvi (1 page, 234 bytes).\n"), 1);
    EXPECT_EQ(latex_page_count("No pages of output.\n"), 0);
}

}  // namespace
