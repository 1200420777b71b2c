#pragma once

#include <filesystem>

namespace korvessa::testing {

// A fresh folder for one test, removed with everything in it when the test ends.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

private:
    std::filesystem::path path_;
};

// Writes `contents` to `path`, creating its folders.
void writeTextFile(const std::filesystem::path& path, const std::string& contents);
[[nodiscard]] std::string readTextFile(const std::filesystem::path& path);

}  // namespace korvessa::testing
