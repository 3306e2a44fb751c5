#include "driver/run.h"

#include "converter/CConv.h"
#include "driver/options.h"
#include "driver/output_buffer.h"
#include "fetching/fetch_process.h"
#include "fetching/local_files.h"
#include "fetching/url.h"
#include "markup/MarkupReader.h"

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

// Fetches a page confined to the local files pages may read; the URL is one
// argument of the helper.
FetchPipe fetch_page(const CConv& conv, const std::string& url) {
    return start_page_fetch(confine_fetch_address(url, conv.mAllowFileFetch));
}

void set_base(CConv& conv, const std::string& url) {
    SplitUrl parts = split_url(url);
    conv.mBasePrefix = parts.prefix;
    conv.mBaseDirectory = parts.directory;
    conv.mBaseFile = parts.file;
}

void end_body_if_started(CConv& conv) {
    if (!conv.mBodyStarted) return;
    conv.endBody();
    conv.mBodyStarted = false;
}

// A page file read from standard input in the folder of its site is known
// by its name, as if -url had named it.
void name_first_page(CConv& conv, const DriverSettings& settings) {
    if (!settings.url.empty() || settings.fetchMode) return;
    const std::string name = page_name_of_standard_input();
    if (name.empty()) return;
    set_base(conv, name);
    conv.mPageLabel = conv.mSpiderTable.spider_name(name, "", true);
}

FetchPipe open_first_page(CConv& conv, const DriverSettings& settings, MarkupReader& reader) {
    FetchPipe page;
    if (settings.fetchMode) {
        const std::string address = confine_fetch_address(settings.url, conv.mAllowFileFetch);
        const bool refused = address == kFileFetchPlaceholderUrl;
        std::cerr << "Fetching " << display_url(refused ? address : settings.url) << '\n';
        page = start_page_fetch(address);
        reader.restart(page_input(page));
    } else {
        reader.restart(stdin);
    }
    return page;
}

// Converts the pages of the spider table one after another until none is
// left or the limit is used up. The limit counts the pages after the first.
void spider(CConv& conv, DriverSettings& settings, MarkupReader& reader, FetchPipe& page) {
    for (;;) {
        reader.parseAll();
        end_body_if_started(conv);
        if (settings.spiderLimit == 0 || settings.noSpider) return;
        conv.mSpiderTable.list_spider_table(conv.out());
        auto [url, name] = conv.mSpiderTable.next_page();
        if (!url.empty() && !name.empty()) {
            set_base(conv, url);
            conv.mPageLabel = name;
            std::cerr << "Fetching " << display_url(url) << '\n';
            close_fetch_pipe(page);
            page = fetch_page(conv, url);
            conv.mContinuationPage = true;
            reader.restart(page_input(page));
        }
        if (settings.spiderLimit > 0) --settings.spiderLimit;
        if (name.empty()) return;
    }
}

}  // namespace

int run_converter(int argc, char** argv) {
    // Standard output goes through one large buffer. It is never destroyed:
    // the stream flushes it when the process exits, whichever way it exits.
    static OutputBuffer* standardOutput = new OutputBuffer(1);
    std::ios::sync_with_stdio(false);
    std::cout.rdbuf(standardOutput);
    CConv conv(std::cout);
    MarkupReader reader(conv);
    DriverSettings settings;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (read_options(args, conv, settings, std::cout, std::cerr) == OptionsOutcome::Exit) {
        std::cout.flush();
        return 0;
    }
    if (!conv.openTableDimFile()) {
        std::cerr << "Could not open temp file for table dimensions\n";
        return -1;
    }
    set_local_file_root(local_file_root_for(settings.url));
    name_first_page(conv, settings);
    FetchPipe page = open_first_page(conv, settings, reader);
    spider(conv, settings, reader, page);

    conv.mContinuationPage = false;
    end_body_if_started(conv);
    if (!conv.mContinuationPage) conv.ensureDocumentStarted();
    conv.flushText();
    conv.endDocument();
    conv.closeTableDimFile();
    std::cout.flush();
    return 0;
}
