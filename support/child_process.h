#pragma once
// Runs a program to completion as a child process, without a shell: each
// argument reaches it as one argument, whatever characters it holds. A
// time limit, when given, bounds how long the caller waits: the child is
// killed once it has run that long. A memory limit bounds the address
// space of the child from the moment it has started its program.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct ChildRun {
    std::vector<std::string> argv;  // argv[0] is looked for on PATH unless it holds a slash
    std::string directory;          // its working directory; empty: ours
    std::string input;              // file on its standard input; empty: /dev/null
    bool inheritInput = false;      // our standard input instead of the file
    std::string output;             // file for its standard output, created or emptied
    int timeLimitSeconds = 0;       // 0: it may run as long as it takes
    size_t memoryLimitBytes = 0;    // 0: as much as ours may take
};

// A line of the child's standard error, without its newline.
using LineHandler = std::function<void(const std::string&)>;

struct ChildResult {
    bool started = false;
    int status = -1;    // exit status; 128 + the signal number when a signal ended it
    std::string error;  // why it did not start
    bool timedOut = false;  // killed at the time limit
    bool succeeded() const { return started && status == 0; }
};

// Without a handler, standard error goes to the output file as well.
ChildResult run_child(const ChildRun& run, const LineHandler& onErrorLine = nullptr);

// From now on an interrupt, hang-up or termination signal no longer ends
// this process at once: it is passed on to the running child, so that the
// caller sees the child end and can clean up. stop_signal() tells which
// signal came, 0 while none has.
void pass_stop_signals_to_children();
int stop_signal();
