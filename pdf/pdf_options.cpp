/*
 * Sorts the arguments of hlx-pdf into its own options, the page to convert and the options passed
 * on to the converter. option_kind tells the converter's options from other words; what is left is
 * taken as a page, a URL if it begins with a scheme and a file otherwise. Reading stops at the
 * first error, which the caller finds as text in the result. Without -o the output name is derived
 * from the page.
 */
#include "pdf/pdf_options.h"

#include "driver/options.h"

#include <cctype>

namespace {

const char* const kUsage[] = {
    "usage: hlx-pdf [hlx options] (URL | FILE | -) [-o OUT.pdf] [-keep DIR]",
    "",
    "Converts a page and the pages of its site it links to into one PDF with an",
    "outline of the pages and their headings. A FILE is read from its own",
    "directory, so that the pages and images it links to are found beside it;",
    "\"-\" reads the page from standard input.",
    "",
    "-o <file>                    The PDF (default: the page's name with .pdf, here; - is standard output)",
    "-keep <dir>                  Work in dir and keep the LaTeX document, its log and the other files there",
    "-h, -help                    This text",
    "",
    "hlx options (hlx -h lists them) are passed on; -outline is always on.",
};

// "http://...", "ftp://...": a scheme of letters, digits, "+", "-" or "."
// beginning with a letter, then "://".
bool is_url(const std::string& arg) {
    const size_t colon = arg.find("://");
    // A match past position 0 also ensures that arg[0] exists.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(arg[0])))
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(arg[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// The last part of a path or URL path, without a query, fragment or extension.
std::string name_stem(std::string path) {
    path = path.substr(0, path.find_first_of("?#"));
    while (!path.empty() && path.back() == '/') path.pop_back();
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name is taken.
    std::string name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes, and a leading dot does not start one: "a.tar.gz" gives
    // "a.tar", ".notes" stays.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// A name for a file made from a URL: characters other than letters, digits,
// ".", "-" and "_" become "_".
std::string safe_file_name(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return name;
}

std::string url_name(const std::string& url) {
    // The URL must have passed is_url: the host is looked for right after "://".
    const size_t hostStart = url.find("://") + 3;
    const size_t pathStart = url.find_first_of("/?#", hostStart);
    const std::string host = url.substr(hostStart, pathStart - hostStart);
    std::string name = pathStart == std::string::npos ? "" : name_stem(url.substr(pathStart));
    // A URL that ends at its host has an empty last part, so the host names the file:
    // "localhost:8080" becomes "localhost_8080".
    if (name.empty()) name = host;
    name = safe_file_name(name);
    // A leading dot would make the PDF a hidden file.
    return name.empty() || name[0] == '.' ? "page" : name;
}

}  // namespace

std::string default_output(PageSource source, const std::string& input) {
    switch (source) {
    case PageSource::Url: return url_name(input) + ".pdf";
    case PageSource::File: {
        const std::string stem = name_stem(input);
        return (stem.empty() ? "page" : stem) + ".pdf";
    }
    case PageSource::StandardInput: break;
    }
    return "page.pdf";
}

PdfCommandLine read_pdf_command_line(const std::vector<std::string>& args) {
    PdfCommandLine line;
    PdfRequest& request = line.request;
    bool pageGiven = false;
    auto takePage = [&](PageSource source, const std::string& input) {
        // The second page still overwrites the first, but the error ends the loop.
        if (pageGiven) line.error = "more than one page given";
        pageGiven = true;
        request.source = source;
        request.input = input;
    };
    for (size_t i = 0; i < args.size() && line.error.empty(); ++i) {
        const std::string& arg = args[i];
        const OptionKind kind = option_kind(arg);
        const bool takesValue = arg == "-o" || arg == "-keep" || kind == OptionKind::Value;
        // Checked before any value is read, so that args[++i] below stays in range. The value is
        // taken as it stands: "-o -" means standard output.
        if (takesValue && i + 1 == args.size()) {
            line.error = arg + " needs a value";
        } else if (arg == "-h" || arg == "-help") {
            line.help = true;
            return line;
        } else if (arg == "-o") {
            request.output = args[++i];
        } else if (arg == "-keep") {
            request.keepDirectory = args[++i];
        } else if (arg == "-") {
            // This has to come before the test for unknown options, which refuses words beginning
            // with "-".
            takePage(PageSource::StandardInput, "");
        } else if (kind == OptionKind::Flag) {
            request.converterOptions.push_back(arg);
        } else if (kind == OptionKind::Value) {
            request.dataGiven = request.dataGiven || arg == "-data";
            request.converterOptions.push_back(arg);
            request.converterOptions.push_back(args[++i]);
        } else if (arg.empty() || (arg[0] == '-' && !is_url(arg))) {
            line.error = "unknown option [" + arg + "]";
        } else {
            takePage(is_url(arg) ? PageSource::Url : PageSource::File, arg);
        }
    }
    if (line.error.empty() && !pageGiven) line.error = "no page given";
    // An empty name after -o counts as not given. With no page read, the default request still
    // yields "page.pdf".
    if (request.output.empty()) request.output = default_output(request.source, request.input);
    return line;
}

void print_pdf_usage(std::ostream& out) {
    for (const char* text : kUsage) out << text << '\n';
}
