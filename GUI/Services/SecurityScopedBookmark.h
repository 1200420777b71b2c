#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace korvessa::gui::SecurityScopedBookmark {

// Lasting access to a folder the user chose. Linux grants access through ordinary file
// permissions, so a bookmark is the folder's absolute path, and it is stale once the
// folder is gone.
using Data = std::vector<uint8_t>;

struct Resolved {
    std::filesystem::path url;
    bool isStale = false;
};

struct Failure {
    std::string description;
};

// Fails for a path that is not an existing folder.
[[nodiscard]] std::variant<Data, Failure> make(const std::filesystem::path& folder);
[[nodiscard]] std::variant<Resolved, Failure> resolve(const Data& data);
// Whether the folder can be used now.
[[nodiscard]] bool startAccessing(const std::filesystem::path& folder);
void stopAccessing(const std::filesystem::path& folder);

}  // namespace korvessa::gui::SecurityScopedBookmark
