#pragma once
// The command line of hlx-pdf:
//   hlx-pdf [hlx options] (URL | FILE | -) [-o OUT.pdf] [-keep DIR]

#include <ostream>
#include <string>
#include <vector>

enum class PageSource { File, Url, StandardInput };

struct PdfRequest {
    std::vector<std::string> converterOptions;  // the hlx options, in their order
    PageSource source = PageSource::File;
    std::string input;          // the file or the URL
    std::string output;         // the PDF; "-" is standard output
    std::string keepDirectory;  // empty: the working files are removed
    bool dataGiven = false;     // -data names where hlx.tex is
};

struct PdfCommandLine {
    PdfRequest request;
    bool help = false;
    std::string error;  // what is wrong with the command line; empty when nothing
};

PdfCommandLine read_pdf_command_line(const std::vector<std::string>& args);

// Where the PDF goes when -o is not given: in the current directory, named
// after the file or the last part of the URL's path.
std::string default_output(PageSource source, const std::string& input);

void print_pdf_usage(std::ostream& out);
