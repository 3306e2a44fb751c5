#pragma once
// The command line: options into the converter's run settings and the
// driver's own settings. Nothing here reads a file or the environment.

#include <ostream>
#include <string>
#include <vector>

#include "model/RunSettings.h"

struct DriverSettings {
    bool fetchMode = false;  // the lone "-": fetch the first page from the -url address
    bool noSpider = false;
    long long spiderLimit = -1;  // further pages that may be fetched; negative: no limit
    std::string url;                // the last -url value as given: the first page
    std::vector<std::string> urls;  // every -url value as given, in order
};

enum class OptionsOutcome { Run, Exit };

// Reads the arguments (without the program name) from left to right. -h,
// -help and -v print their text on out and give Exit; unknown arguments are
// reported and skipped.
OptionsOutcome read_options(const std::vector<std::string>& args, RunSettings& run,
                            DriverSettings& settings, std::ostream& out);

void print_usage(std::ostream& out);

// Whether an argument is one of the options above and whether it takes a
// value; "-h", "-help" and "-v" are none of them.
enum class OptionKind { None, Flag, Value };
OptionKind option_kind(const std::string& arg);
