// Child processes: arguments, working directory, redirections, time limits.

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs real programs through run_child and checks their output, how they ended and what is
// reported when they cannot start. A test works in a fresh directory, made by SetUp and deleted
// with its contents by TearDown. run() sends the child's output to one file there and output()
// reads it back once run_child has returned. The programs are given by name, so printf, ls, sleep,
// python3 and the others must be installed.
class ChildProcessTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string; mDir takes it only after the directory exists.
        std::string pattern = (std::filesystem::temp_directory_path() / "hlxchild.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }

    // A file that is absent reads as an empty string, just like an empty one.
    std::string output() const {
        std::ifstream in(mDir + "/out");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The first argument is the program. Runs within one test share the output file, and a later
    // run replaces its text.
    ChildRun run(std::vector<std::string> argv) const {
        ChildRun child;
        child.argv = std::move(argv);
        child.output = mDir + "/out";
        return child;
    }

    std::string mDir;
};

TEST_F(ChildProcessTest, EveryArgumentArrivesWholeWithoutAShell) {
    // printf itself turns the backslash and n into a line break and repeats the format for each
    // remaining argument. Four arguments give four bracketed lines, the empty one being "[]".
    const ChildResult result = run_child(run({"printf", "[%s]\\n", "a b", "$(touch x); `y` | z", "'q\"", ""}));
    EXPECT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(output(), "[a b]\n[$(touch x); `y` | z]\n['q\"]\n[]\n");
}

TEST_F(ChildProcessTest, WorkingDirectoryInputAndExitStatus) {
    ChildRun child = run({"pwd"});
    child.directory = mDir;
    EXPECT_TRUE(run_child(child).succeeded());
    EXPECT_EQ(output(), mDir + "\n");

    std::ofstream(mDir + "/in") << "from the file\n";
    child = run({"cat"});
    child.input = mDir + "/in";
    EXPECT_TRUE(run_child(child).succeeded());
    EXPECT_EQ(output(), "from the file\n");

    // A program that runs and exits with 1 still counts as started; only its status tells of the
    // failure.
    const ChildResult failed = run_child(run({"false"}));
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.status, 1);
}

TEST_F(ChildProcessTest, ErrorLinesGoToTheHandlerOrToTheOutput) {
    std::vector<std::string> lines;
    // With a handler, the one complaint of ls arrives as a line and the output file stays empty.
    // Without one, as below, the same complaint lands in the output file.
    run_child(run({"ls", mDir + "/missing one"}), [&](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing one"), std::string::npos);
    EXPECT_EQ(output(), "");

    run_child(run({"ls", mDir + "/missing one"}));
    EXPECT_NE(output().find("missing one"), std::string::npos);
}

TEST_F(ChildProcessTest, AChildPastItsTimeLimitIsKilled) {
    for (bool withHandler : {false, true}) {
        ChildRun child = run({"sleep", "30"});
        child.timeLimitSeconds = 1;
        const auto start = std::chrono::steady_clock::now();
        const ChildResult result = withHandler ? run_child(child, [](const std::string&) {}) : run_child(child);
        EXPECT_TRUE(result.timedOut) << withHandler;
        EXPECT_FALSE(result.succeeded()) << withHandler;
        // Ten seconds lies well above the limit of 1 and well below the sleep of 30, so a slow
        // machine passes but waiting for the child to finish does not.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << withHandler;
    }
    ChildRun quick = run({"true"});
    quick.timeLimitSeconds = 30;
    const ChildResult result = run_child(quick);
    EXPECT_TRUE(result.succeeded());
    EXPECT_FALSE(result.timedOut);
}

TEST_F(ChildProcessTest, AChildCannotTakeMoreMemoryThanItsLimit) {
    // The script allocates 200 MiB. It first runs without a limit to show that the command works,
    // so the failure under 100 MiB comes from the limit.
    ChildRun child = run({"python3", "-c", "x = bytearray(200 << 20)"});
    EXPECT_TRUE(run_child(child).succeeded());
    child.memoryLimitBytes = size_t{100} << 20;
    const ChildResult limited = run_child(child);
    EXPECT_TRUE(limited.started);
    EXPECT_FALSE(limited.succeeded());
}

TEST_F(ChildProcessTest, WhatCannotStartSaysWhy) {
    // The lambdas let a case change one field of a ChildRun inside the initializer. The first
    // three errors name the action, the path and the system's reason; the last has no path to
    // name, since there is no argument at all.
    const struct {
        ChildRun child;
        std::string error;
    } cases[] = {
        {run({"/nonexistent/program"}), "cannot run /nonexistent/program: No such file or directory"},
        {[&] { ChildRun c = run({"true"}); c.input = mDir + "/none"; return c; }(),
         "cannot read " + mDir + "/none: No such file or directory"},
        {[&] { ChildRun c = run({"true"}); c.output = mDir + "/no/out"; return c; }(),
         "cannot write " + mDir + "/no/out: No such file or directory"},
        {run({}), "no program to run"},
    };
    for (const auto& c : cases) {
        const ChildResult result = run_child(c.child);
        EXPECT_FALSE(result.started);
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace
