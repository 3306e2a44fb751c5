// The fetch helper and the pipes to it, against a small HTTP server that the
// test runs on 127.0.0.1 on a port of the system's choosing.

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fetching/fetch_process.h"
#include "support/url.h"

// Handed to posix_spawn, so the helper runs with the same environment as the test.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Served over HTTP and also written to local files, so both ways of fetching are compared with the
// same bytes.
const std::string kPage = "<html><body><p>Hello from the test server</p></body></html>\n";
const std::string kNotFoundBody = "this error page must not reach the output";
// No run of the helper in these tests may take longer than this.
const auto kRunLimit = std::chrono::seconds(20);

// ***  Test server  ***

// Serves one connection at a time:
//   /page.html  the page;          /missing  404 with a body;
//   /koi8.html  the page, its header naming the charset KOI8-R;
//   /hang       never answered;    /short    a body shorter than announced;
//   /to-page    redirect to /page.html;      /to-file  redirect to a local file.
class TestServer {
public:
    // Binds, listens and learns its port before the thread starts, so url() is right and clients
    // can connect as soon as the constructor returns. Without a server no test means anything,
    // hence the abort.
    TestServer() {
        mListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0, which asks the system for a free one; getsockname then tells
        // which it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(mListenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(mListenFd, 16) != 0 ||
            getsockname(mListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("test server");
            std::abort();
        }
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { serve(); });
    }

    // The thread must be joined before any descriptor is closed: until then it may still poll the
    // listening socket or add to mHeld.
    ~TestServer() {
        mStop = true;
        mThread.join();
        for (int fd : mHeld) close(fd);
        close(mListenFd);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

private:
    void serve() {
        while (!mStop) {
            pollfd waiting{mListenFd, POLLIN, 0};
            // The short timeout lets the loop look at mStop about ten times a second; a plain
            // accept could block the destructor's join for ever.
            if (poll(&waiting, 1, 100) <= 0) continue;
            // Close-on-exec keeps a helper started meanwhile from inheriting the connection, which
            // would hold it open after close() here.
            const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) answer(fd);
        }
    }

    // Reads up to the blank line that ends the headers and returns the second word of the request
    // line: "GET /page.html HTTP/1.1" gives "/page.html". A client that sends nothing costs at
    // most about two seconds and gives an empty path.
    static std::string read_request_path(int fd) {
        std::string request;
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && Clock::now() < deadline) {
            pollfd readable{fd, POLLIN, 0};
            if (poll(&readable, 1, 100) <= 0) continue;
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        std::istringstream line(request);
        std::string method, path;
        line >> method >> path;
        return path;
    }

    std::string response_for(const std::string& path) const {
        const std::string close = "Connection: close\r\n";
        if (path == "/page.html")
            return "HTTP/1.1 200 OK\r\n" + close + "Content-Type: text/html\r\nContent-Length: " +
                   std::to_string(kPage.size()) + "\r\n\r\n" + kPage;
        if (path == "/koi8.html")
            return "HTTP/1.1 200 OK\r\n" + close + "Content-Type: text/html; charset=KOI8-R\r\nContent-Length: " +
                   std::to_string(kPage.size()) + "\r\n\r\n" + kPage;
        // Announces 1000 bytes but sends 13 before the connection closes, so the client can tell
        // that the body was cut off.
        if (path == "/short") return "HTTP/1.1 200 OK\r\n" + close + "Content-Length: 1000\r\n\r\nonly a little";
        if (path == "/to-page")
            return "HTTP/1.1 302 Found\r\n" + close + "Location: " + url("/page.html") + "\r\nContent-Length: 0\r\n\r\n";
        if (path == "/to-file")
            return "HTTP/1.1 302 Found\r\n" + close + "Location: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n";
        // Every path not named above ends here, the empty one included.
        return "HTTP/1.1 404 Not Found\r\n" + close + "Content-Length: " + std::to_string(kNotFoundBody.size()) +
               "\r\n\r\n" + kNotFoundBody;
    }

    // Takes over the descriptor: it is closed after the response or, for /hang, kept in mHeld
    // until the destructor. Holding it does not block the server, which goes on to the next
    // connection.
    void answer(int fd) {
        const std::string path = read_request_path(fd);
        if (path == "/hang") {
            mHeld.push_back(fd);
            return;
        }
        const std::string response = response_for(path);
        // A client that has already hung up gives an error here instead of a SIGPIPE, which would
        // end the whole test program.
        send(fd, response.data(), response.size(), MSG_NOSIGNAL);
        close(fd);
    }

    int mListenFd = -1;
    int mPort = 0;
    // Set by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> mStop{false};
    std::vector<int> mHeld;  // connections left unanswered on purpose
    std::thread mThread;
};

// ***  Running the helper directly  ***

struct HelperRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
    // Wall-clock time from just before the start until the exit status was collected.
    double seconds = 0;
};

// Reads what is ready on fd into text; false at end of file.
bool drain(int fd, std::string& text) {
    char buffer[4096];
    // One read per call, so it blocks unless poll has reported the descriptor first.
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) text.append(buffer, static_cast<size_t>(got));
    // A read error counts as the end too, so the caller's loop cannot spin on a broken pipe.
    return got > 0;
}

// Runs the helper with args in directory cwd (unless empty), collecting its
// output; a run that exceeds kRunLimit is killed.
HelperRun run_fetch(const std::vector<std::string>& args, const std::string& cwd = "") {
    int out[2], err[2];
    // Close-on-exec closes the helper's copies of both pipe ends; only the duplicates made below
    // as descriptors 1 and 2 stay open in it.
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
    // posix_spawn wants pointers to non-const characters. They point into args, which outlives the
    // call.
    std::vector<char*> argv{const_cast<char*>(FETCH_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // With an empty standard input the helper can neither wait for the terminal nor take input
    // from it.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Happens in the child before the program is started, so FETCH_PROGRAM has to be an absolute
    // path for runs that give a cwd.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    const auto start = Clock::now();
    EXPECT_EQ(posix_spawn(&pid, FETCH_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends have to go, or the reads below would never see end of file.
    close(out[1]);
    close(err[1]);
    HelperRun run;
    // Both pipes are watched together: reading one to its end first could leave the helper stuck
    // on a full pipe at the other.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (Clock::now() - start > kRunLimit) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "fetch did not end in time";
            break;
        }
        if (poll(fds, 2, 100) <= 0) continue;
        // Any event counts, since the end of the output may arrive as POLLHUP without POLLIN. A
        // descriptor of -1 is skipped by poll, and the loop ends when both are -1.
        if (fds[0].revents && !drain(out[0], run.out)) fds[0].fd = -1;
        if (fds[1].revents && !drain(err[0], run.err)) fds[1].fd = -1;
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    // Also collects a helper that was killed above; its exitStatus then stays -1.
    waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    return run;
}

// ***  Files  ***

class TempDir {
public:
    TempDir() {
        // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over
        // the X's.
        char name[] = "/tmp/hlx-fetch-test-XXXXXX";
        mPath = mkdtemp(name);
    }
    ~TempDir() {
        // rmdir removes only an empty directory, so each file made in it must have been named
        // through file(). Names that were never created, or are already gone, just make unlink
        // fail.
        for (const std::string& file : mFiles) unlink(file.c_str());
        rmdir(mPath.c_str());
    }
    // Path of name inside the directory, removed with it.
    std::string file(const std::string& name) {
        // Only records the name; nothing is created on disk.
        mFiles.push_back(mPath + "/" + name);
        return mFiles.back();
    }
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
    std::vector<std::string> mFiles;
};

void write_file(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a helper opens it. Earlier contents are replaced.
    std::ofstream(path, std::ios::binary) << text;
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string read_file(const std::string& path) {
    // A file that is missing reads as empty text, so tests that care about the difference use
    // exists().
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string read_all(FILE* stream) {
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
    return text;
}

// Each test has its own server and directory, so neither held connections nor files carry over to
// the next.
class FetchHelper : public ::testing::Test {
protected:
    TestServer server;
    TempDir dir;
};

// ***  The helper's argument lists and outcomes  ***

TEST_F(FetchHelper, PageGoesToStandardOutput) {
    const HelperRun run = run_fetch({"-T", "30", "-o", "-", server.url("/page.html")});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, kPage);
    EXPECT_EQ(run.err, "");
}

TEST_F(FetchHelper, MediaTypeLineComesBeforeTheDocument) {
    // With -m the first line is the media type as the header gave it, parameters included. After a
    // redirect it is that of the final page, and a failed fetch writes not even the line.
    const struct {
        std::string name;
        std::string out;
    } cases[] = {
        {server.url("/page.html"), "text/html\n" + kPage},
        {server.url("/koi8.html"), "text/html; charset=KOI8-R\n" + kPage},
        {server.url("/to-page"), "text/html\n" + kPage},
        {server.url("/missing"), ""},
        {server.url("/to-file"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(run_fetch({"-T", "30", "-m", "-o", "-", c.name}).out, c.out) << c.name;
    const std::string file = dir.file("page.html");
    write_file(file, kPage);
    // A local file has no header to name a type, but the line is still written, empty, so a reader
    // can always take the first line off. An empty file therefore gives a single newline.
    EXPECT_EQ(run_fetch({"-m", "-o", "-", file}).out, "\n" + kPage);
    EXPECT_EQ(run_fetch({"-m", "-o", "-", "file://" + file}).out, "\n" + kPage);
    write_file(dir.file("empty.html"), "");
    EXPECT_EQ(run_fetch({"-m", "-o", "-", dir.path() + "/empty.html"}).out, "\n");
}

TEST_F(FetchHelper, FailuresExitNonZeroWithOneLineOnStandardError) {
    for (const char* path : {"/missing", "/to-file", "/short"}) {
        const HelperRun run = run_fetch({"-T", "30", "-o", "-", server.url(path)});
        EXPECT_EQ(run.exitStatus, 1) << path;
        // Exactly one newline means one line, neither silence nor a longer report.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << path << ": " << run.err;
    }
}

TEST_F(FetchHelper, ErrorStatusWritesNothing) {
    // /short is left out: its status is good, so part of its body may be written before the fetch
    // fails.
    for (const char* path : {"/missing", "/to-file"}) {
        const HelperRun run = run_fetch({"-T", "30", "-o", "-", server.url(path)});
        EXPECT_EQ(run.out, "") << path;
    }
}

TEST_F(FetchHelper, RedirectIsFollowed) {
    const HelperRun run = run_fetch({"-T", "30", "-o", "-", server.url("/to-page")});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, kPage);
}

TEST_F(FetchHelper, SilentServerTimesOut) {
    const HelperRun run = run_fetch({"-T", "1", "-o", "-", server.url("/hang")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    // The lower bound shows that the helper waited for its one-second limit instead of failing at
    // once, with some slack for timing. The upper one is well below kRunLimit.
    EXPECT_GT(run.seconds, 0.8);
    EXPECT_LT(run.seconds, 5.0);
}

TEST_F(FetchHelper, ErrorLineHidesThePassword) {
    std::string url = server.url("/missing");
    url.insert(url.find("//") + 2, "user:secret@");
    const HelperRun run = run_fetch({"-T", "30", "-o", "-", url});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("user@127.0.0.1"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("secret"), std::string::npos) << run.err;
}

TEST_F(FetchHelper, OutputFileIsWrittenQuietly) {
    const std::string file = dir.file("image.gif");
    const HelperRun run = run_fetch({"-q", "-T", "30", "-o", file, server.url("/page.html")});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(read_file(file), kPage);
    EXPECT_EQ(run.out + run.err, "");
}

TEST_F(FetchHelper, FailedFetchLeavesNoFile) {
    for (const char* path : {"/missing", "/short"}) {
        const std::string file = dir.file("failed.gif");
        // An older file under the same name must be gone as well, or a caller could take it for
        // the result of this fetch.
        write_file(file, "left from before");
        const HelperRun run = run_fetch({"-q", "-T", "30", "-o", file, server.url(path)});
        EXPECT_EQ(run.exitStatus, 1) << path;
        EXPECT_FALSE(exists(file)) << path;
        EXPECT_EQ(run.out + run.err, "") << path;
    }
}

TEST_F(FetchHelper, LastArgumentIsAlwaysTheUrl) {
    write_file(dir.file("-page.html"), kPage);
    // Starts with a dash like an option but comes last, so it is opened as a file relative to the
    // given directory.
    const HelperRun local = run_fetch({"-o", "-", "-page.html"}, dir.path());
    EXPECT_EQ(local.exitStatus, 0);
    EXPECT_EQ(local.out, kPage);
    // Even the spelling of a real option is a name in last place. Exit status 1 means that the
    // fetch failed, where 2 would mean that the arguments were refused.
    for (const char* url : {"-T", "-x", "-o", "-q", "-"}) {
        const HelperRun run = run_fetch({"-q", "-T", "30", "-o", "-", url}, dir.path());
        EXPECT_EQ(run.exitStatus, 1) << url;
        EXPECT_EQ(run.out + run.err, "") << url;
    }
    EXPECT_EQ(run_fetch({"-o"}, dir.path()).exitStatus, 1);
}

TEST_F(FetchHelper, BadArgumentListsAreRefused) {
    // In turn: no URL at all, an unknown option, -T taking "-o" as its number, a limit that is no
    // number, -o whose value would be the URL itself, and a stray word before the URL.
    const std::vector<std::vector<std::string>> lists = {
        {}, {"-Z", "x"}, {"-T", "-o", "-", "x"}, {"-T", "soon", "x"}, {"-o", "x"}, {"extra", "x"},
    };
    for (const auto& args : lists) {
        const HelperRun run = run_fetch(args);
        EXPECT_EQ(run.exitStatus, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(FetchHelper, LocalNamesAndFileUrls) {
    const std::string file = dir.file("sheet.css");
    write_file(file, "p { color: red }\n");
    for (const std::string& name : {file, "file://" + file}) {
        const HelperRun run = run_fetch({"-o", "-", name});
        EXPECT_EQ(run.exitStatus, 0) << name;
        EXPECT_EQ(run.out, "p { color: red }\n") << name;
    }
}

TEST_F(FetchHelper, UnfetchableNamesFailAtOnce) {
    const std::vector<std::string> names = {
        kFileFetchPlaceholderUrl, "",  "/dev/zero", "/nonexistent/page.html", "mailto:someone@example.com",
        dir.path(),
    };
    for (const std::string& name : names) {
        const HelperRun run = run_fetch({"-T", "30", "-o", "-", name});
        EXPECT_EQ(run.exitStatus, 1) << name;
        EXPECT_EQ(run.out, "") << name;
        // Far below the 30 seconds of -T, so the name was refused and not waited for. /dev/zero
        // would otherwise never come to an end.
        EXPECT_LT(run.seconds, 5.0) << name;
    }
}

TEST_F(FetchHelper, OtherSchemesAreRefusedEvenWhereAServerListens) {
    std::string url = server.url("/page.html");
    for (const char* scheme : {"gopher", "dict", "telnet"}) {
        const std::string other = scheme + url.substr(url.find(':'));
        const HelperRun run = run_fetch({"-T", "5", "-o", "-", other});
        EXPECT_EQ(run.exitStatus, 1) << other;
        EXPECT_EQ(run.out, "") << other;
    }
}

// ***  Starting the helper from the converter  ***

TEST_F(FetchHelper, ProgramIsFoundBesideTheExecutable) {
    // Both paths are resolved first, so links or ".." in one of them do not make the same file
    // look different.
    char* found = realpath(fetch_program_path().c_str(), nullptr);
    char* built = realpath(FETCH_PROGRAM, nullptr);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(built, nullptr);
    EXPECT_STREQ(found, built);
    std::free(found);
    std::free(built);
}

TEST_F(FetchHelper, PagePipeGivesTheMediaTypeAndTheDocument) {
    FetchPipe pipe = start_page_fetch(server.url("/koi8.html"));
    ASSERT_NE(pipe.stream, nullptr);
    // Must come before read_all: it takes the first line off the stream and leaves the document.
    EXPECT_EQ(read_media_type(pipe), "text/html; charset=KOI8-R");
    EXPECT_EQ(read_all(pipe.stream), kPage);
    close_fetch_pipe(pipe);
    // Closing resets both fields, so the pipe no longer refers to a stream or process that is
    // gone.
    EXPECT_EQ(pipe.stream, nullptr);
    EXPECT_EQ(pipe.pid, -1);
}

TEST_F(FetchHelper, FailedPageGivesAnEmptyPipe) {
    FetchPipe pipe = start_page_fetch(server.url("/missing"));
    // The pipe opens before the outcome is known, so a failed fetch still has a stream; the caller
    // notices only that it is empty.
    ASSERT_NE(pipe.stream, nullptr);
    EXPECT_EQ(read_media_type(pipe), "");
    EXPECT_EQ(read_all(pipe.stream), "");
    close_fetch_pipe(pipe);
}

TEST_F(FetchHelper, SheetPipeReadsALocalName) {
    const std::string file = dir.file("style.css");
    write_file(file, "h1 { font-weight: bold }\n");
    FetchPipe pipe = start_sheet_fetch(file);
    ASSERT_NE(pipe.stream, nullptr);
    // A sheet's pipe has no media type line, so the text starts at once.
    EXPECT_EQ(read_all(pipe.stream), "h1 { font-weight: bold }\n");
    close_fetch_pipe(pipe);
}

TEST_F(FetchHelper, ImageFetchReportsItsOutcome) {
    const std::string file = dir.file("image.gif");
    EXPECT_TRUE(run_image_fetch(file, server.url("/page.html")));
    EXPECT_EQ(read_file(file), kPage);
    // Uses the file that the fetch above filled: failure returns false and also removes the
    // earlier page.
    EXPECT_FALSE(run_image_fetch(file, server.url("/missing")));
    EXPECT_FALSE(exists(file));
}

// Each test runs in a process of its own, so turning fetching off here
// leaves the other tests alone.
TEST_F(FetchHelper, DisabledFetchingStartsNothing) {
    const std::string file = dir.file("style.css");
    // The sheet exists and could be read, so a null stream below can only come from fetching being
    // off.
    write_file(file, "h1 { font-weight: bold }\n");
    disable_fetching();
    FetchPipe page = start_page_fetch(server.url("/page.html"));
    FetchPipe sheet = start_sheet_fetch(file);
    EXPECT_EQ(page.stream, nullptr);
    EXPECT_EQ(page.pid, -1);
    EXPECT_EQ(sheet.stream, nullptr);
    EXPECT_FALSE(run_image_fetch(dir.file("image.gif"), server.url("/page.html")));
    EXPECT_FALSE(exists(dir.file("image.gif")));
}

TEST_F(FetchHelper, HelperInheritsNoOtherDescriptors) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);  // deliberately without close-on-exec
    // /hang keeps the helper alive during the check; one that had already ended would hold nothing
    // open, and the test would prove nothing.
    FetchPipe page = start_page_fetch(server.url("/hang"));
    ASSERT_NE(page.stream, nullptr);
    close(fds[1]);
    pollfd hangUp{fds[0], POLLIN, 0};
    // The hang-up arrives once every copy of the write end is closed. Ours was closed just above,
    // so a timeout means that the helper still has one.
    EXPECT_EQ(poll(&hangUp, 1, 1000), 1) << "the helper holds our pipe open";
    EXPECT_TRUE(hangUp.revents & POLLHUP);
    close(fds[0]);
    // The helper is still waiting for an answer that will not come, so it is ended before its pipe
    // is closed.
    kill(page.pid, SIGTERM);
    close_fetch_pipe(page);
}

}  // namespace
