/*
 * Draws an SVG document as EPS by running an external program on it. draw_svg writes the document,
 * with its size made explicit, over the download file, and run_program lets the child read that
 * file and write the EPS file. Failures travel as text, and an empty text means success. The
 * ImageFiles must already be reserved, since the download file is reopened and not created.
 */
#include "images/svg_drawing.h"

#include "images/ImageFiles.h"
#include "images/svg_document.h"
#include "support/child_process.h"
#include "support/strings.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What rsvg-convert says about a failure is cut to this length.
const size_t kMaxProblemLength = 200;

// Returns a reference to the one stored name, which set_svg_program assigns through and later runs
// read.
std::string& svg_program() {
    static std::string program = "rsvg-convert";
    return program;
}

// Writes over a file of ours that already exists, never through a link.
bool overwrite_file(const std::string& path, std::string_view data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, since repeating it could loop forever.
        ok = written > 0;
        if (ok) data.remove_prefix(static_cast<size_t>(written));
    }
    // close stands first so that it runs even after a failed write; an error it reports also
    // counts, as some write errors show only then.
    return ::close(fd) == 0 && ok;
}

bool has_content(const std::string& path) {
    struct stat file;
    return ::stat(path.c_str(), &file) == 0 && file.st_size > 0;
}

// Runs the program on the sized document; an empty text when it drew it.
std::string run_program(const ImageFiles& files) {
    ChildRun run;
    run.argv = {svg_program(), "--format", "eps"};
    run.input = files.download();
    run.output = files.eps();
    run.timeLimitSeconds = kSvgTimeLimitSeconds;
    run.memoryLimitBytes = kSvgMemoryBytes;
    std::string said;
    const ChildResult result = run_child(run, [&said](const std::string& line) {
        // Keeps the first line that is not blank: said stays empty while blank lines arrive.
        if (said.empty()) said = trimBlanks(line).substr(0, kMaxProblemLength);
    });
    if (!result.started && result.error.find("No such file") != std::string::npos)
        return svg_program() + " is not installed (Debian package librsvg2-bin)";
    if (!result.started) return result.error;
    if (result.timedOut) return svg_program() + " took longer than " + std::to_string(kSvgTimeLimitSeconds) + " seconds";
    // Must come before the test for a nonzero status, which would also catch these. A status of
    // 137 is reported as signal 9.
    if (result.status > 128)
        return svg_program() + " was ended by signal " + std::to_string(result.status - 128) +
               (said.empty() ? "" : ": " + said);
    if (result.status != 0)
        return said.empty() ? svg_program() + " ended with status " + std::to_string(result.status) : said;
    // The EPS file has existed, empty, since it was reserved, so only its size shows that
    // something was drawn.
    if (!has_content(files.eps())) return svg_program() + " drew nothing";
    return "";
}

}  // namespace

void set_svg_program(std::string program) {
    svg_program() = std::move(program);
}

std::string draw_svg(std::string_view document, ImageFiles& files, ConvertedImage& image,
                     std::optional<double> lineWidth) {
    const std::optional<SvgRoot> root = find_svg_root(document);
    if (!root) return "not an SVG document";
    const SvgSize size = intrinsic_size(*root, lineWidth);
    // with_size builds the complete new text before the file is truncated.
    if (!overwrite_file(files.download(), with_size(document, *root, size))) return "cannot write " + files.download();
    std::string problem = run_program(files);
    if (!problem.empty()) return problem;
    // The image is filled in only after success; its resolutions are left as the caller had them.
    image.epsFile = files.eps();
    image.width = size.width;
    image.height = size.height;
    image.drawing = true;
    image.keepsAspect = size.keepsAspect;
    return "";
}
