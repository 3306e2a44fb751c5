#include "driver/options.h"
#include "converter/strings.h"

#include "converter/CConv.h"
#include "fetching/url.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace {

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
    "-utf8                        Read pages as UTF-8 unless they name another character set",
};

// The leading decimal integer of the text, 0 when there is none.
long long leading_integer(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

void set_page_url(CConv& conv, DriverSettings& settings, const std::string& url) {
    settings.url = url;
    SplitUrl parts = split_url(url);
    conv.mBasePrefix = parts.prefix;
    conv.mBaseDirectory = parts.directory;
    conv.mBaseFile = parts.file;
    conv.mPageLabel =
        conv.mSpiderTable.spider_name(parts.prefix + parts.directory + parts.file, "", true);
}

using ValueOption = std::function<void(CConv&, DriverSettings&, const std::string&)>;
using FlagOption = std::function<void(CConv&, DriverSettings&)>;

const std::map<std::string, ValueOption>& value_options() {
    static const std::map<std::string, ValueOption> options = {
        {"-url", set_page_url},
        {"-data", [](CConv& c, DriverSettings&, const std::string& v) { c.mDataDir = v; }},
        {"-tmp", [](CConv& c, DriverSettings&, const std::string& v) { c.mTempDir = trimBlanks(v); }},
        {"-paperwidth", [](CConv& c, DriverSettings&, const std::string& v) { c.mPaperWidth = v; }},
        {"-paperheight", [](CConv& c, DriverSettings&, const std::string& v) { c.mPaperHeight = v; }},
        {"-hmargin", [](CConv& c, DriverSettings&, const std::string& v) { c.mHMargin = v; }},
        {"-vmargin", [](CConv& c, DriverSettings&, const std::string& v) { c.mVMargin = v; }},
        {"-spiderlimit",
         [](CConv&, DriverSettings& s, const std::string& v) { s.spiderLimit = leading_integer(v); }},
    };
    return options;
}

const std::map<std::string, FlagOption>& flag_options() {
    static const std::map<std::string, FlagOption> options = {
        {"-", [](CConv&, DriverSettings& s) { s.fetchMode = true; }},
        {"-nostyles", [](CConv& c, DriverSettings&) { c.mStyles = false; }},
        {"-notables", [](CConv& c, DriverSettings&) { c.mTables = false; }},
        {"-inlinetables", [](CConv& c, DriverSettings&) { c.mInlineTables = true; }},
        {"-nospider", [](CConv&, DriverSettings& s) { s.noSpider = true; }},
        {"-noimages", [](CConv& c, DriverSettings&) { c.mImages = false; }},
        {"-nohyperlinks", [](CConv& c, DriverSettings&) { c.mHyperlinks = false; }},
        {"-allowfilefetch", [](CConv& c, DriverSettings&) { c.mAllowFileFetch = true; }},
        {"-nowhitecolortables", [](CConv& c, DriverSettings&) { c.mWhiteColorTables = false; }},
        {"-utf8", [](CConv& c, DriverSettings&) { c.mUtf8 = true; }},
    };
    return options;
}

}  // namespace

void print_usage(std::ostream& out) {
    for (const char* line : kUsage) out << line << '\n';
}

OptionsOutcome read_options(const std::vector<std::string>& args, CConv& conv,
                            DriverSettings& settings, std::ostream& out, std::ostream& err) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "-help") {
            print_usage(out);
            return OptionsOutcome::Exit;
        }
        if (arg == "-v") {
            out << "Version 1.15\n";
            return OptionsOutcome::Exit;
        }
        if (auto flag = flag_options().find(arg); flag != flag_options().end()) {
            flag->second(conv, settings);
        } else if (auto option = value_options().find(arg); option != value_options().end()) {
            if (i + 1 < args.size()) option->second(conv, settings, args[++i]);
        } else {
            err << "Unknown option [" << arg << "]\n";
        }
    }
    return OptionsOutcome::Run;
}
