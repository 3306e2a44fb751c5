// fetch: copies the document named by a URL (http, https, ftp, file) or by a
// local path to standard output or to a file.
//
//   fetch [-q] [-m] [-T seconds] [-o path|-] URL
//
// With -m the document is preceded by one line, ended by a newline, that
// holds its media type as the server sent it in its Content-Type header
// ("text/html; charset=koi8-r"); the line is empty when there is none (a
// local file, a server that sent none). A fetch that fails before the
// document begins writes no line. The last argument is always the URL or path, never an option, whatever it
// starts with. Exit status: 0 when the whole document was written, 1 when the
// fetch failed (an HTTP status of 400 or more included), 2 for a bad argument
// list. A failed fetch into a file removes the file.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <curl/curl.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/url.h"

namespace {

// Without -T a fetch still gives up after this long.
const long kDefaultTimeoutSeconds = 300;
const long kConnectTimeoutSeconds = 30;
const long kMaxRedirects = 10;

struct Options {
    long seconds = 0;           // 0: the default bound
    std::string output = "-";   // "-": standard output
    bool quiet = false;
    bool mediaTypeLine = false;  // -m
    std::string url;
};

// ***  Arguments  ***

bool parse_seconds(const std::string& text, long& seconds) {
    if (text.empty() || text.size() > 9) return false;
    seconds = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        seconds = seconds * 10 + (c - '0');
    }
    return true;
}

bool parse_arguments(int argc, char** argv, Options& options) {
    if (argc < 2) return false;
    const int last = argc - 1;
    options.url = argv[last];
    for (int i = 1; i < last; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < last;
        if (arg == "-q") {
            options.quiet = true;
        } else if (arg == "-m") {
            options.mediaTypeLine = true;
        } else if (arg == "-T" && hasValue) {
            if (!parse_seconds(argv[++i], options.seconds)) return false;
        } else if (arg == "-o" && hasValue) {
            options.output = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// ***  Output  ***

// A media type as one line: control characters become blanks, and a type
// longer than any real one is cut.
std::string media_type_line(const char* type) {
    constexpr size_t kLongestType = 1000;
    std::string line = type ? std::string(type).substr(0, kLongestType) : "";
    for (char& c : line)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = ' ';
    return line + "\n";
}

// Where the document goes. A file is created (or truncated) by open and
// removed again by finish(false), so a failure leaves no partial file. A
// file is never reached through a symbolic link, and only its owner may
// read it.
class Sink {
public:
    bool open(const std::string& path) {
        if (path == "-") {
            mFd = STDOUT_FILENO;
            return true;
        }
        mPath = path;
        mFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        return mFd >= 0;
    }

    // A line the document is to be preceded by, written with its first
    // bytes or when the document turns out to be empty.
    void precedeWith(std::string line) { mPreface = std::move(line); }
    bool writePreface() {
        std::string preface = std::move(mPreface);
        mPreface.clear();
        return writeBytes(preface.data(), preface.size());
    }

    bool write(const char* data, size_t size) {
        return writePreface() && writeBytes(data, size);
    }

private:
    bool writeBytes(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(mFd, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

public:
    // Closes a file sink; true when the document is complete and stored.
    bool finish(bool complete) {
        if (complete) complete = writePreface();
        if (mPath.empty()) return complete;
        const bool closed = ::close(mFd) == 0;
        if (complete && closed) return true;
        ::unlink(mPath.c_str());
        return false;
    }

private:
    int mFd = -1;
    std::string mPath;  // empty for standard output
    std::string mPreface;
};

// ***  Local paths  ***

// Copies a regular file; devices and pipes are refused so that a name can
// never make the reader wait forever.
bool copy_local_file(const std::string& path, Sink& sink, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) error = "not a regular file";
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) break;
        ok = got > 0 && sink.write(buffer, static_cast<size_t>(got));
        if (!ok) error = got < 0 ? std::strerror(errno) : "write failed";
    }
    close(fd);
    return ok;
}

// ***  URLs  ***

// One transfer: where its bytes go, and whether its media type line is
// still to be put before them.
struct Transfer {
    CURL* curl;
    Sink& sink;
    bool mediaTypeDue;
};

// The media type is known once the response's headers are: when its first
// bytes come, or when it ends without any.
void announce_media_type(Transfer& transfer) {
    if (!transfer.mediaTypeDue) return;
    transfer.mediaTypeDue = false;
    const char* type = nullptr;
    if (curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_TYPE, &type) != CURLE_OK) type = nullptr;
    transfer.sink.precedeWith(media_type_line(type));
}

size_t on_data(char* data, size_t size, size_t count, void* context) {
    Transfer& transfer = *static_cast<Transfer*>(context);
    announce_media_type(transfer);
    return transfer.sink.write(data, size * count) ? size * count : 0;
}

// Limits the transfer to the schemes the converter fetches; redirects may not
// lead to local files. False when the limits cannot be set.
bool set_protocols(CURL* curl) {
#if LIBCURL_VERSION_NUM >= 0x075500
    return curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,file") == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp") == CURLE_OK;
#else
    const long all = CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FTP | CURLPROTO_FILE;
    return curl_easy_setopt(curl, CURLOPT_PROTOCOLS, all) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, all & ~CURLPROTO_FILE) == CURLE_OK;
#endif
}

void set_transfer_options(CURL* curl, const Options& options, Transfer& transfer, char* message) {
    curl_easy_setopt(curl, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.seconds > 0 ? options.seconds : kDefaultTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "hlx-fetch/1.15");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
}

bool fetch_url(const Options& options, Sink& sink, std::string& error) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr || !set_protocols(curl)) {
        if (curl != nullptr) curl_easy_cleanup(curl);
        error = "cannot start the transfer";
        return false;
    }
    char message[CURL_ERROR_SIZE] = "";
    Transfer transfer{curl, sink, options.mediaTypeLine};
    set_transfer_options(curl, options, transfer, message);
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK) announce_media_type(transfer);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) error = message[0] != '\0' ? message : curl_easy_strerror(result);
    return result == CURLE_OK;
}

int fail(const Options& options, const std::string& error) {
    if (!options.quiet) std::fprintf(stderr, "fetch: %s: %s\n", display_url(options.url).c_str(), error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_arguments(argc, argv, options)) {
        std::fprintf(stderr, "usage: fetch [-q] [-m] [-T seconds] [-o file|-] URL\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    if (options.url.empty()) return fail(options, "empty URL");
    Sink sink;
    if (!sink.open(options.output)) return fail(options, options.output + ": " + std::strerror(errno));
    std::string error;
    bool ok = false;
    if (has_url_scheme(options.url)) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        ok = fetch_url(options, sink, error);
        curl_global_cleanup();
    } else {
        if (options.mediaTypeLine) sink.precedeWith(media_type_line(nullptr));
        ok = copy_local_file(options.url, sink, error);
    }
    if (!sink.finish(ok)) return fail(options, error.empty() ? "cannot store the document" : error);
    return 0;
}
