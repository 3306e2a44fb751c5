/*
 * Runs one external program at a time and reports how it ended. run_child opens the input, output
 * and optional error pipe, spawns the program with them as its standard streams, hands its error
 * lines to the callback and then waits for it. The signal handler shares two variables with
 * run_child: the last stop signal received and the pid of the running child. A stop signal is
 * therefore passed on to the child while this process carries on and can ask for it through
 * stop_signal.
 */
#include "pdf/child_process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
volatile pid_t gRunningChild = -1;

void stop(int signal) {
    gStopSignal = signal;
    // With a pid of -1, kill would signal every process it may reach, so the idle value must not
    // get through.
    if (gRunningChild > 0) kill(gRunningChild, signal);
}

// Descriptors the child gets; every one of ours is closed again afterwards.
struct ChildFds {
    // -1 marks a descriptor that is not open; the destructor skips it.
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
    // The pointers borrow from run.argv, which outlives the spawn call.
    for (const std::string& arg : run.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (int error = posix_spawn_file_actions_init(&actions)) return error;
    if (fds.input >= 0) posix_spawn_file_actions_adddup2(&actions, fds.input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds.output, STDOUT_FILENO);
    // Without a pipe, error output goes to the same file as standard output.
    posix_spawn_file_actions_adddup2(&actions, fds.errorWrite >= 0 ? fds.errorWrite : fds.output,
                                     STDERR_FILENO);
    if (!run.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.directory.c_str());
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

void read_lines(int fd, const LineHandler& onLine) {
    FILE* stream = fdopen(fd, "r");
    if (stream == nullptr) return;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, stream)) >= 0) {
        // The last line may lack a newline, so it is cut only where present.
        if (length > 0 && line[length - 1] == '\n') --length;
        onLine(std::string(line, static_cast<size_t>(length)));
    }
    std::free(line);
    std::fclose(stream);
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // The stop handler is installed without SA_RESTART, so a signal can interrupt the wait
        // before the child has ended.
        if (errno != EINTR) return -1;
    }
    // Death by signal follows the shell's convention: SIGTERM, 15, gives 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    gRunningChild = pid;
    // A signal that came before the pid was stored was only recorded, so it is sent now. The
    // record is never cleared, so later children get it too.
    if (gStopSignal != 0) kill(pid, gStopSignal);
    if (onErrorLine) {
        // The pipe reaches its end only when no write end is open; keeping ours would leave
        // read_lines waiting forever.
        close(fds.errorWrite);
        fds.errorWrite = -1;
        read_lines(fds.errorRead, onErrorLine);
        fds.errorRead = -1;  // closed with its stream
    }
    result.status = wait_for(pid);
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
