#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::testing {

struct ChildProcessResult {
    int exitCode = -1;  // -1 when the child was killed or could not start
    bool timedOut = false;
    std::string output;  // standard output and standard error together
};

// Runs `arguments` (the program is looked up on PATH) with standard input from /dev/null
// and this process's environment changed by `environment`: a value sets the variable, an
// absent value removes it. The child is killed when `timeout` passes.
ChildProcessResult runChildProcess(const std::vector<std::string>& arguments,
                                   const std::map<std::string, std::optional<std::string>>& environment = {},
                                   std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Running the current test again in a child process of the same test program, for a test
// that needs an environment a process cannot change once it has started (such as a
// D-Bus connection libsecret has already made). The child has this variable set to "1".
inline constexpr const char* childRunVariable = "KORVESSA_TEST_CHILD_RUN";
[[nodiscard]] bool isChildRun();
// The test program and a filter that selects exactly the current test.
[[nodiscard]] std::vector<std::string> currentTestInChildArguments();

}  // namespace korvessa::testing
