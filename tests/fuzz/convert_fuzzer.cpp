// Fuzz target: the input is a page as standard input would give it. Every
// fetch fails as if the helper were missing, so linked style sheets, images
// and further pages reach neither local files nor the network. The document
// goes to a stream that drops it; the dimension file and the image files
// are made in a folder of the target's own, emptied after every input. A
// checksum of the input picks the table mode, the character set, the
// outline and whether linked pages are followed, so every combination is
// reached.

#include "driver/run.h"
#include "fetching/fetch_process.h"
#include "images/svg_drawing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <ostream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class DiscardBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void remove_files_in(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") unlink((folder + name).c_str());
    }
    closedir(dir);
}

void remove_work_folder();

// The temporary folder of the runs, ending in a slash.
const std::string& work_folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/hlx-fuzz.XXXXXX";
        if (mkdtemp(name) == nullptr) {
            std::perror("hlx-fuzz: mkdtemp");
            std::abort();
        }
        return std::string(name) + "/";
    }();
    static const bool cleanupRegistered = std::atexit(remove_work_folder) == 0;
    (void)cleanupRegistered;
    return folder;
}

void remove_work_folder() {
    remove_files_in(work_folder());
    rmdir(work_folder().c_str());
}

std::vector<std::string> options_for(const uint8_t* data, size_t size) {
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum = sum * 31 + data[i];
    std::vector<std::string> args = {"-tmp", work_folder()};
    if (sum & 1) args.push_back("-inlinetables");
    if (sum & 2) args.push_back("-utf8");
    if (sum & 4) args.push_back("-outline");
    args.insert(args.end(), {"-spiderlimit", sum & 8 ? "3" : "0"});
    return args;
}

}  // namespace

// SVG drawings are read into their documents but drawn by a program that
// draws nothing: rsvg-convert is no part of the converter, and starting it
// would slow every input that holds an svg element.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    disable_fetching();
    set_svg_program("true");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = options_for(data, size);
    // An empty buffer cannot back a memory stream.
    static const char emptyPage[] = " ";
    FILE* input = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb")
                           : fmemopen(const_cast<char*>(emptyPage), 1, "rb");
    if (input == nullptr) return 0;
    DiscardBuffer discard;
    std::ostream out(&discard);
    convert(args, input, out);
    std::fclose(input);
    remove_files_in(work_folder());
    return 0;
}
