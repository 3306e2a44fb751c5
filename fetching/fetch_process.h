#pragma once
// Runs the fetch helper as a child process, without a shell; the URL or name
// is always one argument of its own. The helper is looked for beside the
// running executable first, then in the absolute folders of PATH; without
// it nothing can be fetched.

#include <cstdio>
#include <string>
#include <sys/types.h>

struct FetchPipe {
    FILE* stream = nullptr;  // the fetched document, read until end of file
    pid_t pid = -1;
};

// fetch -T 30 -m -o - URL: the page comes after a line with its media type.
FetchPipe start_page_fetch(const std::string& url);
// Reads the line before a fetched page: the media type its server sent
// ("text/html; charset=koi8-r"), empty when it sent none, when the fetch
// failed or when the helper could not be started.
std::string read_media_type(FetchPipe& page);
// fetch -T 30 -o - name: a sheet has the time a page has
FetchPipe start_sheet_fetch(const std::string& name);
// Closes the stream and waits for the helper; its exit status is not read.
void close_fetch_pipe(FetchPipe& pipe);
// fetch -q -T 30 -o file URL, run to completion; true when it exited with 0.
bool run_image_fetch(const std::string& file, const std::string& url);

// From now on every fetch fails as if the helper were missing: for a run
// that must reach neither local files nor the network.
void disable_fetching();

// Path of the helper program that the calls above run; empty when there is none.
std::string fetch_program_path();
