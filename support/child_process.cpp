#include "support/child_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
volatile pid_t gRunningChild = -1;

void stop(int signal) {
    gStopSignal = signal;
    if (gRunningChild > 0) kill(gRunningChild, signal);
}

// Descriptors the child gets; every one of ours is closed again afterwards.
struct ChildFds {
    int input = -1;
    int output = -1;
    int errorRead = -1;
    int errorWrite = -1;

    ~ChildFds() {
        for (int fd : {input, output, errorRead, errorWrite})
            if (fd >= 0) close(fd);
    }
};

std::string failure(const std::string& what, const std::string& name, int error) {
    return what + " " + name + ": " + std::strerror(error);
}

// Opens the files and the pipe; empty on success, else the reason.
std::string open_fds(const ChildRun& run, bool pipeErrors, ChildFds& fds) {
    if (!run.inheritInput) {
        const std::string input = run.input.empty() ? "/dev/null" : run.input;
        fds.input = open(input.c_str(), O_RDONLY | O_CLOEXEC);
        if (fds.input < 0) return failure("cannot read", input, errno);
    }
    fds.output = open(run.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fds.output < 0) return failure("cannot write", run.output, errno);
    if (pipeErrors) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return failure("cannot make a pipe for", run.argv[0], errno);
        fds.errorRead = ends[0];
        fds.errorWrite = ends[1];
    }
    return "";
}

// Starts the child; 0 on success, else the error number.
int spawn(const ChildRun& run, const ChildFds& fds, pid_t& pid) {
    std::vector<char*> argv;
    for (const std::string& arg : run.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (int error = posix_spawn_file_actions_init(&actions)) return error;
    if (fds.input >= 0) posix_spawn_file_actions_adddup2(&actions, fds.input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds.output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds.errorWrite >= 0 ? fds.errorWrite : fds.output,
                                     STDERR_FILENO);
    if (!run.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.directory.c_str());
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// When the child must be done by; none without a time limit.
using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// Milliseconds left until the deadline, as poll takes them: -1 for none.
int milliseconds_left(const Deadline& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

bool passed(const Deadline& deadline) {
    return deadline && Clock::now() >= *deadline;
}

// A line longer than this is handed on in pieces of this length.
const size_t kMaxLineBytes = 65536;

// Hands each line of the stream on until it ends or the deadline passes;
// false when the deadline came first.
bool read_lines(int fd, const LineHandler& onLine, const Deadline& deadline) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd ready = {fd, POLLIN, 0};
        const int polled = poll(&ready, 1, milliseconds_left(deadline));
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0 && passed(deadline)) return false;
        if (polled <= 0) continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<size_t>(got));
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
            onLine(pending.substr(start, end - start));
        pending.erase(0, start);
        for (; pending.size() >= kMaxLineBytes; pending.erase(0, kMaxLineBytes)) onLine(pending.substr(0, kMaxLineBytes));
    }
    if (!pending.empty()) onLine(pending);
    return true;
}

int exit_status(int status) {
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return exit_status(status);
}

// Waits until the child ends or the deadline passes; false on the deadline.
bool wait_until(pid_t pid, const Deadline& deadline, int& status) {
    for (;;) {
        int raw = 0;
        const pid_t ended = waitpid(pid, &raw, WNOHANG);
        if (ended == pid) {
            status = exit_status(raw);
            return true;
        }
        if (ended < 0 && errno != EINTR) {
            status = -1;
            return true;
        }
        if (passed(deadline)) return false;
        usleep(5000);
    }
}

// Waits for the child; one that is still running at the deadline is killed.
void finish(pid_t pid, const Deadline& deadline, ChildResult& result) {
    if (!deadline) {
        result.status = wait_for(pid);
        return;
    }
    if (wait_until(pid, deadline, result.status)) return;
    kill(pid, SIGKILL);
    result.timedOut = true;
    result.status = wait_for(pid);
}

}  // namespace

ChildResult run_child(const ChildRun& run, const LineHandler& onErrorLine) {
    ChildResult result;
    if (run.argv.empty()) {
        result.error = "no program to run";
        return result;
    }
    ChildFds fds;
    result.error = open_fds(run, static_cast<bool>(onErrorLine), fds);
    if (!result.error.empty()) return result;
    pid_t pid = -1;
    if (int error = spawn(run, fds, pid)) {
        result.error = failure("cannot run", run.argv[0], error);
        return result;
    }
    result.started = true;
    if (run.memoryLimitBytes > 0) {
        // The child has started its program when the spawn returns; the
        // program has had no time to take much memory yet.
        const rlimit limit = {run.memoryLimitBytes, run.memoryLimitBytes};
        prlimit(pid, RLIMIT_AS, &limit, nullptr);
    }
    gRunningChild = pid;
    if (gStopSignal != 0) kill(pid, gStopSignal);
    Deadline deadline;
    if (run.timeLimitSeconds > 0) deadline = Clock::now() + std::chrono::seconds(run.timeLimitSeconds);
    if (onErrorLine) {
        close(fds.errorWrite);
        fds.errorWrite = -1;
        if (!read_lines(fds.errorRead, onErrorLine, deadline)) {
            kill(pid, SIGKILL);
            result.timedOut = true;
        }
    }
    finish(pid, deadline, result);
    gRunningChild = -1;
    return result;
}

void pass_stop_signals_to_children() {
    struct sigaction action = {};
    action.sa_handler = stop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stop_signal() {
    return gStopSignal;
}
