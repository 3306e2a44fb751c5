#include "fetching/fetch_process.h"
#include "fetching/program_path.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Seconds the helper may take for one fetch: a page, a sheet or an image.
const char* const kTimeLimit = "30";

const char* const kProgramName = "fetch";

// A media type line is read up to this length; the helper writes no longer one.
constexpr size_t kLongestMediaType = 1000;

bool fetchingDisabled = false;

// Moves fd to 3 or above with close-on-exec set, so that it cannot collide
// with the standard descriptors the child is given. Closes fd on failure.
int above_standard_fds(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

// Starts the helper with stdin from /dev/null, stdout on outFd and stderr
// shared with us; every other descriptor is closed in the child, and a
// broken pipe ends it as usual even though the converter ignores the
// signal. Returns the child's pid or -1.
pid_t spawn_fetch(const std::vector<std::string>& args, int outFd) {
    if (fetchingDisabled) return -1;
    const std::string program = fetch_program_path();
    if (program.empty()) return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// False when the child could not be waited for.
bool wait_for(pid_t pid, int* status) {
    while (waitpid(pid, status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Runs the helper with its stdout on a pipe that the returned stream reads.
FetchPipe start_piped_fetch(const std::vector<std::string>& args) {
    FetchPipe result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return result;
    const int readFd = above_standard_fds(fds[0]);
    const int writeFd = above_standard_fds(fds[1]);
    const pid_t pid = readFd >= 0 && writeFd >= 0 ? spawn_fetch(args, writeFd) : -1;
    if (writeFd >= 0) close(writeFd);
    FILE* stream = pid >= 0 ? fdopen(readFd, "r") : nullptr;
    if (stream == nullptr) {
        if (readFd >= 0) close(readFd);
        if (pid >= 0) wait_for(pid, nullptr);
        return result;
    }
    result.stream = stream;
    result.pid = pid;
    return result;
}

}  // namespace

std::string fetch_program_path() {
    static const std::string path = find_program(kProgramName);
    return path;
}

void disable_fetching() {
    fetchingDisabled = true;
}

FetchPipe start_page_fetch(const std::string& url) {
    return start_piped_fetch({"-T", kTimeLimit, "-m", "-o", "-", url});
}

std::string read_media_type(FetchPipe& page) {
    std::string type;
    if (page.stream == nullptr) return type;
    for (int c; (c = std::getc(page.stream)) != EOF && c != '\n';)
        if (type.size() < kLongestMediaType) type += static_cast<char>(c);
    return type;
}

FetchPipe start_sheet_fetch(const std::string& name) {
    return start_piped_fetch({"-T", kTimeLimit, "-o", "-", name});
}

void close_fetch_pipe(FetchPipe& pipe) {
    if (pipe.stream != nullptr) std::fclose(pipe.stream);
    if (pipe.pid > 0) wait_for(pipe.pid, nullptr);
    pipe = FetchPipe{};
}

bool run_image_fetch(const std::string& file, const std::string& url) {
    const int nullFd = above_standard_fds(open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (nullFd < 0) return false;
    const pid_t pid = spawn_fetch({"-q", "-T", kTimeLimit, "-o", file, url}, nullFd);
    close(nullFd);
    if (pid < 0) return false;
    int status = 0;
    return wait_for(pid, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
