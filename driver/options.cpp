/*
 * Turns the argument list into settings by table lookup. Two maps tie option names to small
 * functions, one for flags and one for options that take a value; read_options() walks the
 * arguments and runs the function it finds, which stores into the run settings or the driver's
 * own. Dimensions and paths pass a check first, and a value that fails it is reported while the
 * setting keeps what it had. option_kind() answers from the same maps, so it agrees with what
 * read_options() accepts.
 */
#include "driver/options.h"
#include "support/strings.h"

#include "support/diagnostics.h"
#include "support/dimensions.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>

namespace {

// Printed line by line as it stands and not connected to the option maps: a new option needs an
// entry here as well as in one of them. A description that runs over several lines repeats the
// indentation by hand.
const char* const kUsage[] = {
    "-                            Data NOT coming from stdin. Fetch it based on -url parameter",
    "-allowfilefetch              Allow file:/// URL type (security risk)",
    "-data <path>                 Path to data file (hlx.tex - should end in slash)",
    "-tmp <path>                  Path for temp files (should end in slash). Default is /var/tmp/",
    "-paperwidth <dimspec>        Width of paper",
    "-paperheight <dimspec>       Height of paper",
    "-hmargin <dimspec>           Horizontal margin",
    "-vmargin <dimspec>           Vertical margin",
    "-nostyles                    Ignore all style sheet commands (embedded or otherwise)",
    "-inlinetables                Do not use external file for table dimensions (limits size of tables)",
    "-nohyperlinks                Do not embed PDF hyperlinks",
    "-notables                    Ignore table tags and just dump the cell data as paragraphs",
    "-nospider                    Do not follow local hyperlinks",
    "-noimages                    Do not fetch images",
    "-spiderlimit <cnt>           Max pages to spider. -1 means no limit (default)",
    "-url <url>                   Base url used for hyperlinks and images",
    "-nowhitecolortables          Do not use Latex color tables for white tables. Plain black and white tables might",
    "                             look better with this option, but special effects that use a white table over a",
    "                             colored table won't work",
    "-outline                     PDF bookmarks for every page and its headings; the first page's title names the PDF",
    "-utf8                        Read pages as UTF-8 unless they name another character set",
};

// The leading decimal integer of the text, 0 when there is none.
long long leading_integer(const std::string& text) {
    // A sign is read too, so "-1" gives -1; "12abc" gives 12. A number out of range comes back as
    // the nearest long long limit.
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The preamble states the paper and margins in the geometry package's
// options and inputs files by these paths: values that LaTeX would not read
// as what they are meant to be are reported and ignored.

// A paper side of more than one point, as the geometry package requires.
void setPaper(const char* option, const std::string& value, std::string& setting) {
    // The length in points serves the check alone; what is stored is the text as the user gave it,
    // unit included. The test for a result comes before the comparison because text that is no
    // dimension yields none.
    auto length = dimensions::points(value);
    if (length && *length > 1)
        setting = value;
    else
        diagnostics::invalidDimension(option, value);
}

// Unlike a paper side, a margin has no minimum here: whatever dimensions::points() can read is
// accepted.
void setMargin(const char* option, const std::string& value, std::string& setting) {
    if (dimensions::points(value))
        setting = value;
    else
        diagnostics::invalidDimension(option, value);
}

// Letters, digits, "/._-+,=@:" and single blanks between them only: TeX
// reads every other byte of a file name specially, or not as it stands, and
// drops a leading blank or the second of two.
bool isPlainPath(const std::string& path) {
    // "my dir/" passes, while " dir/" and "my  dir/" do not. A single blank at the end is let
    // through, and so is an empty path, which has no byte to object to.
    if (path.starts_with(' ') || path.find("  ") != std::string::npos) return false;
    return std::all_of(path.begin(), path.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("/._-+,=@: ").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// After a rejected value the setting still holds its default or the last value accepted. The path
// is stored unchanged; no closing slash is added.
void setPath(const char* option, const std::string& value, std::string& setting) {
    if (isPlainPath(value))
        setting = value;
    else
        diagnostics::invalidPath(option, value);
}

using ValueOption = std::function<void(RunSettings&, DriverSettings&, const std::string&)>;
using FlagOption = std::function<void(RunSettings&, DriverSettings&)>;

// Built at the first call and shared by the later ones. Returning a reference matters:
// read_options() compares an iterator from one call with end() from another, which is valid only
// within the same map. The -tmp value loses its outer blanks before the path check; the -data
// value is checked as given.
const std::map<std::string, ValueOption>& value_options() {
    static const std::map<std::string, ValueOption> options = {
        {"-url", [](RunSettings&, DriverSettings& s, const std::string& v) {
             // With "-url a -url b", url ends as "b" and urls holds "a" and "b".
             s.url = v;
             s.urls.push_back(v);
         }},
        {"-data", [](RunSettings& r, DriverSettings&, const std::string& v) { setPath("-data", v, r.dataDir); }},
        {"-tmp",
         [](RunSettings& r, DriverSettings&, const std::string& v) { setPath("-tmp", trimBlanks(v), r.tempDir); }},
        {"-paperwidth",
         [](RunSettings& r, DriverSettings&, const std::string& v) { setPaper("-paperwidth", v, r.paperWidth); }},
        {"-paperheight",
         [](RunSettings& r, DriverSettings&, const std::string& v) { setPaper("-paperheight", v, r.paperHeight); }},
        {"-hmargin",
         [](RunSettings& r, DriverSettings&, const std::string& v) { setMargin("-hmargin", v, r.hMargin); }},
        {"-vmargin",
         [](RunSettings& r, DriverSettings&, const std::string& v) { setMargin("-vmargin", v, r.vMargin); }},
        {"-spiderlimit",
         [](RunSettings&, DriverSettings& s, const std::string& v) { s.spiderLimit = leading_integer(v); }},
    };
    return options;
}

// Shared in the same way as the value options. Names must not appear in both maps: the flag would
// be found first and its value then read as an argument of its own.
const std::map<std::string, FlagOption>& flag_options() {
    static const std::map<std::string, FlagOption> options = {
        {"-", [](RunSettings&, DriverSettings& s) { s.fetchMode = true; }},
        {"-nostyles", [](RunSettings& r, DriverSettings&) { r.styles = false; }},
        {"-notables", [](RunSettings& r, DriverSettings&) { r.tables = false; }},
        {"-inlinetables", [](RunSettings& r, DriverSettings&) { r.inlineTables = true; }},
        {"-nospider", [](RunSettings&, DriverSettings& s) { s.noSpider = true; }},
        {"-noimages", [](RunSettings& r, DriverSettings&) { r.images = false; }},
        {"-nohyperlinks", [](RunSettings& r, DriverSettings&) { r.hyperlinks = false; }},
        {"-allowfilefetch", [](RunSettings& r, DriverSettings&) { r.allowFileFetch = true; }},
        {"-nowhitecolortables", [](RunSettings& r, DriverSettings&) { r.whiteColorTables = false; }},
        {"-outline", [](RunSettings& r, DriverSettings&) { r.outline = true; }},
        {"-utf8", [](RunSettings& r, DriverSettings&) { r.utf8 = true; }},
    };
    return options;
}

}  // namespace

// Names match as a whole and with their case, so "-url=x" and "-URL" are both None.
OptionKind option_kind(const std::string& arg) {
    if (flag_options().count(arg)) return OptionKind::Flag;
    if (value_options().count(arg)) return OptionKind::Value;
    return OptionKind::None;
}

void print_usage(std::ostream& out) {
    for (const char* line : kUsage) out << line << '\n';
}

// Settings are changed in place as the arguments are read, so when an option is repeated the last
// accepted value stands. The caller sets the defaults beforehand.
OptionsOutcome read_options(const std::vector<std::string>& args, RunSettings& run,
                            DriverSettings& settings, std::ostream& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "-help") {
            print_usage(out);
            // Options to the left of this one have already taken effect; those to the right are
            // not looked at.
            return OptionsOutcome::Exit;
        }
        if (arg == "-v") {
            out << "Version 1.15\n";
            return OptionsOutcome::Exit;
        }
        if (auto flag = flag_options().find(arg); flag != flag_options().end()) {
            flag->second(run, settings);
        } else if (auto option = value_options().find(arg); option != value_options().end()) {
            // The next argument is taken as the value even when it begins with a dash, which
            // "-spiderlimit -1" relies on; the increment keeps the loop from reading it again as
            // an option. An option that stands last has no value and changes nothing.
            if (i + 1 < args.size()) option->second(run, settings, args[++i]);
        } else {
            // Just this one argument is skipped: for "-foo 12", the "12" is looked up next and
            // reported too.
            diagnostics::unknownOption(arg);
        }
    }
    return OptionsOutcome::Run;
}
