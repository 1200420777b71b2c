#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/KorvessaError.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// Runs outside programs: an argument vector handed to posix_spawn, never a shell, so no
// argument is ever parsed as a command line.
namespace Process {

struct Options {
    // The child is killed when it runs longer; absent: no limit.
    std::optional<std::chrono::milliseconds> timeout;
    // The child is killed soon after a stop is requested.
    CancellationToken cancellation;
};

struct Result {
    int exitStatus = -1;  // -1 when a signal ended the child
    std::string standardOutput;
    std::string standardError;

    [[nodiscard]] bool succeeded() const noexcept { return exitStatus == 0; }
};

// Runs `program` with `arguments` (not including the program itself) and waits for it, with
// standard input from /dev/null and both output streams captured. A program without a "/"
// is looked up on PATH. Throws ProcessError: startFailed when the program cannot be started,
// timedOut or cancelled after the child was killed.
[[nodiscard]] Result run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const Options& options = {});

}  // namespace Process

class ProcessError : public KorvessaError {
public:
    enum class Case { startFailed, timedOut, cancelled };

    ProcessError(Case errorCase, const std::filesystem::path& program, const std::string& detail = {});

    [[nodiscard]] Case errorCase() const noexcept { return case_; }

private:
    Case case_;
};

}  // namespace korvessa
