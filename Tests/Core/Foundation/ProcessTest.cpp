/*
 * Tests Process::run, which starts a program with a list of arguments and returns a Result with
 * the exit status and both output streams. Failures are thrown as a ProcessError whose case tells
 * a start failure, a time-out or a cancellation apart. The time-out and stop tests run sleep 30,
 * so they pass only if the child is killed long before it would end by itself.
 */
#include "Foundation/Process.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvessa {
namespace {

using namespace std::chrono_literals;

TEST(ProcessTest, ArgumentsReachTheProgramWordForWordWithoutAShell) {
    // Shell syntax in the arguments reaches printf as plain text, and a program name without a
    // slash is found through the search path.
    const Process::Result result = Process::run("printf", {"%s|", "a b", "$(echo x)", "; rm -rf /", "*"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "a b|$(echo x)|; rm -rf /|*|");
    EXPECT_EQ(result.standardError, "");
}

TEST(ProcessTest, BothStreamsAndTheExitStatusAreKeptApart) {
    const Process::Result result = Process::run("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.standardOutput, "out\n");
    EXPECT_EQ(result.standardError, "err\n");
}

// 300000 and 200000 bytes each exceed a typical pipe buffer, so both streams must be drained while
// the child runs, or the child would block on a full pipe.
TEST(ProcessTest, OutputLargerThanAPipeOnBothStreamsIsReadWhole) {
    const Process::Result result =
        Process::run("/bin/sh", {"-c", "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput.size(), 300000U);
    EXPECT_EQ(result.standardError.size(), 200000U);
}

TEST(ProcessTest, AProgramThatCannotStartIsAnError) {
    // One absolute path and one bare name; both must give startFailed and name the program in the
    // message.
    for (const char* program : {"/nonexistent/program", "korvessa-no-such-program"}) {
        try {
            (void)Process::run(program, {});
            FAIL() << program;
        } catch (const ProcessError& error) {
            EXPECT_EQ(error.errorCase(), ProcessError::Case::startFailed);
            EXPECT_NE(error.message().find(program), std::string::npos);
        }
    }
}

TEST(ProcessTest, AChildPastItsTimeOutIsKilled) {
    Process::Options options;
    options.timeout = 50ms;
    try {
        (void)Process::run("sleep", {"30"}, options);
        FAIL();
    } catch (const ProcessError& error) {
        EXPECT_EQ(error.errorCase(), ProcessError::Case::timedOut);
    }
}

TEST(ProcessTest, AStopRequestKillsTheChild) {
    Process::Options options;
    // The token is a copy of the one in options, and cancelling the copy must reach the running
    // call, so copies share their state.
    CancellationToken stop = options.cancellation;
    std::jthread stopper([stop]() mutable {
        std::this_thread::sleep_for(20ms);
        stop.cancel();
    });
    try {
        (void)Process::run("sleep", {"30"}, options);
        FAIL();
    } catch (const ProcessError& error) {
        EXPECT_EQ(error.errorCase(), ProcessError::Case::cancelled);
    }
}

}  // namespace
}  // namespace korvessa
