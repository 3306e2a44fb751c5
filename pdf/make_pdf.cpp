#include "pdf/make_pdf.h"

#include "fetching/program_path.h"
#include "support/child_process.h"
#include "pdf/latex_log.h"
#include "pdf/pdf_options.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// References and outlines settle in two runs; a document that still asks
// for more after this many gets no further run.
constexpr int kMostLatexRuns = 4;
// Lines of a failed tool's own output shown with its failure.
constexpr size_t kShownOutputLines = 5;

// The working files have fixed names of plain characters, whatever the page
// or the output are called: TeX reads file names as text.
const char* const kDocument = "document";

void progress(const std::string& line) {
    std::cerr << "hlx-pdf: " << line << '\n';
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> last_lines(const std::string& text, size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<long>(count));
    return lines;
}

// A step that went wrong: which one, and what it said about it.
struct StepFailure {
    std::string step;
    std::string reason;
    std::vector<std::string> details;
    bool logsWritten = true;  // whether -keep would have kept something to read
};

void stop_if_signalled(const std::string& step) {
    if (stop_signal() != 0) throw StepFailure{step, "stopped by a signal", {}, false};
}

// Whether TeX reads the path as it stands: it reaches TeX inside the
// document, where most punctuation would be markup.
bool is_plain_path(const std::string& path) {
    for (unsigned char c : path)
        if (!std::isalnum(c) && c != '/' && c != '.' && c != '-' && c != '_') return false;
    return !path.empty();
}

// The system's directory for temporary files, or /tmp when its name is not plain.
fs::path temporary_files_directory() {
    std::error_code error;
    const std::string path = fs::temp_directory_path(error).string();
    return !error && is_plain_path(path) ? fs::path(path) : fs::path("/tmp");
}

// The directory of the working files. Normally a private one, removed with
// everything in it when the run ends. With -keep DIR the run works in DIR
// itself, so that the document there can be typeset again (it names files
// beside it by their full path); a DIR whose name is not plain gets a copy
// of the working files at the end instead.
class WorkDirectory {
public:
    explicit WorkDirectory(const std::string& keepDirectory) {
        std::error_code error;
        const fs::path keep = keepDirectory.empty() ? fs::path() : fs::absolute(keepDirectory, error);
        if (!keep.empty() && !error && is_plain_path(keep.string()) &&
            (fs::create_directories(keep, error) || !error)) {
            mPath = keep;
            mKept = true;
            return;
        }
        std::string pattern = (temporary_files_directory() / "hlx-pdf.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) mPath = pattern;
    }
    ~WorkDirectory() {
        std::error_code ignored;
        if (!mPath.empty() && !mKept) fs::remove_all(mPath, ignored);
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    bool exists() const { return !mPath.empty(); }
    bool kept() const { return mKept; }
    fs::path file(const std::string& name) const { return mPath / name; }
    const fs::path& path() const { return mPath; }

private:
    fs::path mPath;
    bool mKept = false;
};

class PdfMaker {
public:
    PdfMaker(const PdfRequest& request, const WorkDirectory& work) : mRequest(request), mWork(work) {}

    void convert();
    void typeset();
    void writeOutput();
    void keepWorkingFiles() const;

private:
    ChildRun converterRun() const;
    void provideMacroFile() const;
    void runTool(const std::string& step, const std::vector<std::string>& argv) const;

    const PdfRequest& mRequest;
    const WorkDirectory& mWork;
    int mPages = 0;
};

ChildRun PdfMaker::converterRun() const {
    ChildRun run;
    run.argv = {find_program("hlx"), "-tmp", mWork.path().string() + "/"};
    run.argv.insert(run.argv.end(), mRequest.converterOptions.begin(), mRequest.converterOptions.end());
    run.argv.push_back("-outline");
    switch (mRequest.source) {
    case PageSource::Url:
        run.argv.insert(run.argv.end(), {"-url", mRequest.input, "-"});
        break;
    case PageSource::File: {
        const fs::path file = fs::absolute(mRequest.input);
        run.input = file.string();
        run.directory = file.parent_path().string();
        break;
    }
    case PageSource::StandardInput:
        run.inheritInput = true;
        break;
    }
    run.output = mWork.file(std::string(kDocument) + ".tex").string();
    return run;
}

// Converts the page and the pages it links to. Every page fetched and every
// failed fetch is a progress line; the converter's other messages go to its
// log. A first page that could not be fetched ends the run: its PDF would be
// empty.
void PdfMaker::convert() {
    progress("converting " + (mRequest.source == PageSource::StandardInput ? "standard input" : mRequest.input));
    if (mRequest.source == PageSource::File && !fs::is_regular_file(mRequest.input))
        throw StepFailure{"conversion", "no such file: " + mRequest.input, {}, false};
    std::ofstream messages(mWork.file("hlx.log"));
    std::vector<std::string> problems;
    int pagesFetched = 0;
    bool firstPageFailed = false;
    const ChildResult result = run_child(converterRun(), [&](const std::string& line) {
        messages << line << '\n';
        if (line.rfind("Fetching ", 0) == 0) {
            ++pagesFetched;
            progress("fetching " + line.substr(9));
        } else if (line.rfind("fetch: ", 0) == 0) {
            progress(line);
            firstPageFailed = firstPageFailed || (mRequest.source == PageSource::Url && pagesFetched == 1);
        } else {
            problems.push_back(line);
        }
    });
    if (!result.started) throw StepFailure{"conversion", result.error, {}, false};
    stop_if_signalled("conversion");
    if (result.status != 0) {
        if (problems.size() > kShownOutputLines)
            problems.erase(problems.begin(), problems.end() - static_cast<long>(kShownOutputLines));
        throw StepFailure{"conversion", "hlx ended with status " + std::to_string(result.status), problems};
    }
    if (firstPageFailed)
        throw StepFailure{"fetching", "the page could not be fetched", {}, false};
    if (!problems.empty())
        progress("the converter reported " + std::to_string(problems.size()) +
                 " problem(s) in the page; -keep DIR keeps them in hlx.log");
}

// The support macro file from beside this program (a build directory) goes
// into the working directory, where TeX looks first; an installed one is
// found on TeX's own paths, and -data names one explicitly.
void PdfMaker::provideMacroFile() const {
    if (mRequest.dataGiven) return;
    const fs::path beside = fs::path(own_directory()) / "hlx.tex";
    std::error_code ignored;
    if (fs::is_regular_file(beside, ignored))
        fs::copy_file(beside, mWork.file("hlx.tex"), fs::copy_options::overwrite_existing, ignored);
}

void PdfMaker::runTool(const std::string& step, const std::vector<std::string>& argv) const {
    ChildRun run;
    run.argv = argv;
    run.directory = mWork.path().string();
    run.output = mWork.file(step + ".out").string();
    const ChildResult result = run_child(run);
    if (!result.started) throw StepFailure{step, result.error, {}};
    stop_if_signalled(step);
    if (result.status != 0)
        throw StepFailure{step, step + " ended with status " + std::to_string(result.status),
                          last_lines(read_file(run.output), kShownOutputLines)};
}

// latex as often as the document asks for it, then dvips and ps2pdf.
void PdfMaker::typeset() {
    provideMacroFile();
    const std::string document = kDocument;
    for (int pass = 1; pass <= kMostLatexRuns; ++pass) {
        progress("latex, run " + std::to_string(pass));
        ChildRun run;
        run.argv = {"latex", "-interaction=nonstopmode", "-halt-on-error", "-no-shell-escape", document + ".tex"};
        run.directory = mWork.path().string();
        run.output = mWork.file("latex.out").string();
        const ChildResult result = run_child(run);
        if (!result.started) throw StepFailure{"latex", result.error, {}};
        stop_if_signalled("latex");
        const std::string log = read_file(mWork.file(document + ".log"));
        std::vector<std::string> error = latex_error_excerpt(log);
        if (!error.empty() && error[0].find("`hlx.tex' not found") != std::string::npos)
            error.push_back("(hlx.tex is installed by cmake --install; -data names its directory)");
        if (!error.empty()) throw StepFailure{"latex", "LaTeX error", error};
        if (result.status != 0)
            throw StepFailure{"latex", "latex ended with status " + std::to_string(result.status),
                              last_lines(read_file(run.output), kShownOutputLines)};
        mPages = latex_page_count(log);
        if (!latex_wants_rerun(log)) break;
    }
    progress("dvips");
    // -R: no commands run from the document's specials.
    runTool("dvips", {"dvips", "-R", "-q", "-o", document + ".ps", document + ".dvi"});
    progress("ps2pdf");
    runTool("ps2pdf", {"ps2pdf", document + ".ps", document + ".pdf"});
}

void PdfMaker::writeOutput() {
    const fs::path pdf = mWork.file(std::string(kDocument) + ".pdf");
    if (mRequest.output == "-") {
        std::cout << read_file(pdf);
        std::cout.flush();
        if (!std::cout) throw StepFailure{"writing the PDF", "cannot write standard output", {}};
    } else {
        std::error_code error;
        fs::copy_file(pdf, mRequest.output, fs::copy_options::overwrite_existing, error);
        if (error) throw StepFailure{"writing the PDF", mRequest.output + ": " + error.message(), {}};
    }
    progress("wrote " + (mRequest.output == "-" ? std::string("standard output") : mRequest.output) +
             " (" + std::to_string(mPages) + (mPages == 1 ? " page)" : " pages)"));
}

void PdfMaker::keepWorkingFiles() const {
    if (mRequest.keepDirectory.empty()) return;
    std::error_code error;
    if (!mWork.kept()) {
        fs::create_directories(mRequest.keepDirectory, error);
        if (!error)
            fs::copy(mWork.path(), mRequest.keepDirectory,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    }
    if (error)
        progress("cannot keep the working files in " + mRequest.keepDirectory + ": " + error.message());
    else
        progress("kept the working files in " + mRequest.keepDirectory);
}

void report(const StepFailure& failure, bool kept) {
    std::cerr << "hlx-pdf: " << failure.step << " failed: " << failure.reason << '\n';
    for (const std::string& line : failure.details) std::cerr << "  " << line << '\n';
    if (!kept && failure.logsWritten) std::cerr << "hlx-pdf: -keep DIR keeps the document and its logs\n";
}

}  // namespace

int make_pdf(int argc, char** argv) {
    const PdfCommandLine line = read_pdf_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
        print_pdf_usage(std::cout);
        return 0;
    }
    if (!line.error.empty()) {
        std::cerr << "hlx-pdf: " << line.error << "\n";
        print_pdf_usage(std::cerr);
        return 2;
    }
    const WorkDirectory work(line.request.keepDirectory);
    if (!work.exists()) {
        std::cerr << "hlx-pdf: cannot make a working directory\n";
        return 1;
    }
    pass_stop_signals_to_children();
    PdfMaker maker(line.request, work);
    int status = 0;
    try {
        maker.convert();
        maker.typeset();
        maker.writeOutput();
    } catch (const StepFailure& failure) {
        report(failure, !line.request.keepDirectory.empty());
        status = stop_signal() != 0 ? 128 + stop_signal() : 1;
    }
    maker.keepWorkingFiles();
    return status;
}
