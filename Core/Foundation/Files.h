#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korvessa {

// Whether anything exists at `path`; an error while looking counts as no.
[[nodiscard]] bool pathExists(const std::filesystem::path& path) noexcept;

// Reads a whole file; throws std::filesystem::filesystem_error when it cannot be read.
[[nodiscard]] std::string readFile(const std::filesystem::path& path);

// Writes through a temporary file in the same folder that then replaces the target, so a
// reader sees the old or the new contents whole. The temporary file is created with
// `permissions` from the start. The folder must exist. Throws std::filesystem::filesystem_error.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);

}  // namespace korvessa
