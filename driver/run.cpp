#include "driver/run.h"

#include "converter/Converter.h"
#include "support/diagnostics.h"
#include "driver/options.h"
#include "latex/DescriptorBuffer.h"
#include "fetching/fetch_process.h"
#include "fetching/local_files.h"
#include "support/url.h"
#include "markup/MarkupReader.h"
#include "markup/charsets.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Input for a page whose fetch could not even be started: an empty document.
FILE* page_input(const FetchPipe& page) {
    if (page.stream) return page.stream;
    static FILE* empty = std::fopen("/dev/null", "r");
    return empty;
}

// Reads a fetched page: the media type line before it tells the charset its
// HTTP header names.
void read_page(MarkupReader& reader, FetchPipe& page) {
    const std::string charset = charset_of_content_type(read_media_type(page));
    reader.restart(page_input(page), charset);
}

// Fetches a page confined to the local files pages may read; the URL is one
// argument of the helper.
FetchPipe fetch_page(const Converter& converter, const std::string& url) {
    return start_page_fetch(confine_fetch_address(url, converter.settings().allowFileFetch));
}

// Each -url names the first page: its address is the base, and it enters
// the spider table as processed.
void enter_first_page_urls(Converter& converter, const DriverSettings& settings) {
    for (const std::string& url : settings.urls) {
        SplitUrl parts = split_url(url);
        std::string name = converter.spiderTable().spider_name(parts.prefix + parts.directory + parts.file, "", true);
        converter.page().setFirstPage(url, name);
    }
}

// A page file read from standard input in the folder of its site is known
// by its name, as if -url had named it.
void name_first_page(Converter& converter, const DriverSettings& settings, FILE* input) {
    if (!settings.url.empty() || settings.fetchMode || input != stdin) return;
    const std::string name = page_name_of_standard_input();
    if (name.empty()) return;
    converter.page().setFirstPage(name, converter.spiderTable().spider_name(name, "", true));
}

FetchPipe open_first_page(Converter& converter, const DriverSettings& settings, MarkupReader& reader, FILE* input) {
    FetchPipe page;
    if (settings.fetchMode) {
        const std::string address = confine_fetch_address(settings.url, converter.settings().allowFileFetch);
        const bool refused = address == kFileFetchPlaceholderUrl;
        diagnostics::fetching(display_url(refused ? address : settings.url));
        page = start_page_fetch(address);
        read_page(reader, page);
    } else {
        reader.restart(input);
    }
    return page;
}

// Converts the pages of the spider table one after another until none is
// left or the limit is used up. The limit counts the pages after the first.
void spider(Converter& converter, DriverSettings& settings, MarkupReader& reader, FetchPipe& page) {
    for (;;) {
        reader.parseAll();
        converter.endBodyIfStarted();
        if (settings.spiderLimit == 0 || settings.noSpider) return;
        converter.spiderTable().list_spider_table(converter.conv().writer());
        auto [url, name] = converter.spiderTable().next_page();
        if (!url.empty() && !name.empty()) {
            converter.page().setContinuationPage(url, name);
            diagnostics::fetching(display_url(url));
            close_fetch_pipe(page);
            page = fetch_page(converter, url);
            read_page(reader, page);
        }
        if (settings.spiderLimit > 0) --settings.spiderLimit;
        if (name.empty()) return;
    }
}

}  // namespace

int convert(const std::vector<std::string>& args, FILE* input, std::ostream& out) {
    RunSettings runSettings;
    DriverSettings settings;
    if (read_options(args, runSettings, settings, out) == OptionsOutcome::Exit) {
        out.flush();
        return 0;
    }
    Converter converter(out, runSettings);
    MarkupReader reader(converter, converter.settings());
    enter_first_page_urls(converter, settings);
    if (!converter.openTableDimFile()) {
        diagnostics::couldNotOpenTableDimFile();
        return -1;
    }
    set_local_file_root(local_file_root_for(settings.url));
    name_first_page(converter, settings, input);
    FetchPipe page = open_first_page(converter, settings, reader, input);
    spider(converter, settings, reader, page);

    converter.page().endContinuation();
    converter.endBodyIfStarted();
    converter.ensureDocumentStarted();
    converter.conv().flushText();
    converter.endDocument();
    converter.closeTableDimFile();
    out.flush();
    return 0;
}

int run_converter(int argc, char** argv) {
    // Standard output goes through one large buffer. It is never destroyed:
    // the stream flushes it when the process exits, whichever way it exits.
    static DescriptorBuffer* standardOutput = [] {
        auto* buffer = new DescriptorBuffer(size_t{1} << 18);
        buffer->attach(1, false);
        return buffer;
    }();
    std::ios::sync_with_stdio(false);
    // A closed pipe on standard output is reported like any failed write.
    std::signal(SIGPIPE, SIG_IGN);
    std::cout.rdbuf(standardOutput);
    const int status = convert(std::vector<std::string>(argv + 1, argv + argc), stdin, std::cout);
    if (status != 0) return status;
    if (standardOutput->failed()) {
        diagnostics::outputNotWritten();
        return 1;
    }
    return 0;
}
