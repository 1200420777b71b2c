#pragma once

#include "Foundation/FileDescriptor.h"

#include <filesystem>
#include <optional>

namespace korvessa {

// The background agent's claim to run: an exclusive advisory lock on a file in the data
// folder, held for the agent's whole run and released when the holder goes, also when it
// crashes. The desktop application takes it for a moment to learn that no agent runs.
class TempiroHelperLock {
public:
    // "tempiro-helper.lock" in the data folder, beside "tempiro.db".
    [[nodiscard]] static std::filesystem::path defaultURL();

    // The lock, taken without waiting; absent while anyone else holds it (another process, or
    // another holder in this one). Creates the file and its folder. Throws
    // std::filesystem::filesystem_error when the file cannot be opened.
    [[nodiscard]] static std::optional<TempiroHelperLock> tryAcquire(const std::filesystem::path& url = defaultURL());

private:
    explicit TempiroHelperLock(FileDescriptor file) noexcept : file_(std::move(file)) {}

    FileDescriptor file_;
};

}  // namespace korvessa
