/*
 * Runs a program as a child process for tests, collecting its standard output and standard error
 * together through one pipe until the child ends or a deadline passes. runChildProcess builds the
 * child's environment from this process's environ plus the requested changes. It turns the
 * argument and environment strings into null-terminated pointer arrays and spawns the child with
 * standard input from /dev/null. It then reads the pipe under poll until end of file or the
 * deadline, and reaps the child last. currentTestInChildArguments gives the arguments that rerun
 * the current test, and isChildRun tells a test whether the child-run variable is set to exactly
 * "1".
 */
#include "Support/ChildProcess.h"

#include "Foundation/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace korvessa::testing {

namespace {

// Copies every NAME=value entry of environ whose name the changes don't mention, then appends one
// entry for each change that holds a value, so a nullopt change drops the variable. Example:
// environ {A=1, B=2} with changes {B: "3", C: nullopt} gives {A=1, B=3}.
std::vector<std::string> childEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // For an entry with no '=', find returns npos, so the whole text is taken as the name.
        const std::string name = text.substr(0, text.find('='));
        if (!changes.contains(name)) result.push_back(text);
    }
    for (const auto& [name, value] : changes) {
        if (value) result.push_back(name + "=" + *value);
    }
    return result;
}

// The pointers alias the strings' buffers, so texts must outlive them and stay unchanged; the
// trailing nullptr ends the array as the spawn call requires.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

class SpawnFileActions {
public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    SpawnFileActions(SpawnFileActions&&) = delete;
    SpawnFileActions& operator=(SpawnFileActions&&) = delete;
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() noexcept { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

}  // namespace

ChildProcessResult runChildProcess(const std::vector<std::string>& arguments,
                                   const std::map<std::string, std::optional<std::string>>& environment,
                                   std::chrono::milliseconds timeout) {
    ChildProcessResult result;
    int ends[2];
    // O_CLOEXEC keeps both ends from surviving into the child as extra descriptors; the dup2
    // copies onto descriptors 1 and 2 don't carry that flag, so the child still writes there.
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);

    SpawnFileActions actions;
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), 1);
    posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), 2);

    // Copied because pointersTo needs mutable strings to get char* from data().
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = childEnvironment(environment);
    const std::vector<char*> argv = pointersTo(argumentTexts);
    const std::vector<char*> envp = pointersTo(environmentTexts);
    pid_t pid = 0;
    // A failed spawn returns the default result: exitCode -1, not timed out, and empty output.
    if (posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), envp.data()) != 0) return result;
    // The parent's write end must be closed, or the pipe would never reach end of file and the
    // loop would wait out the whole deadline.
    writeEnd.reset();

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        // Truncation makes under 1 ms count as zero, which the next check treats as expired.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            // The killed child is still reaped by waitpid below, and exitCode stays -1.
            kill(pid, SIGKILL);
            break;
        }
        pollfd waiting{readEnd.get(), POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll timeout goes back to the top, where the deadline check ends the loop.
        if (ready <= 0) continue;
        const ssize_t count = read(readEnd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        // Zero bytes means every write end, including those in the child, has closed.
        if (count <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    int status = 0;
    // Retries only when interrupted; this also reaps a child that was killed.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal keeps exitCode -1.
    if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

bool isChildRun() {
    const char* value = std::getenv(childRunVariable);
    // Only the exact value "1" counts; "0", empty or unset all give false.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::vector<std::string> currentTestInChildArguments() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) throw std::logic_error("no test is running");
    // /proc/self/exe resolves to this test program's own path, and the filter names Suite.Name,
    // e.g. --gtest_filter=Login.Works.
    return {std::filesystem::read_symlink("/proc/self/exe").string(),
            std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
}

}  // namespace korvessa::testing
