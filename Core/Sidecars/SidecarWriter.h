#pragma once

#include <concepts>
#include <filesystem>
#include <string>

namespace korvessa {

// Every sidecar and manifest record gives its file text through encoded().
template <typename Record>
concept SidecarRecord = requires(const Record& record) {
    { record.encoded() } -> std::convertible_to<std::string>;
};

// Creates the file's missing parent folders, then replaces the file whole, so that a reader
// (this program or the other one) sees the old content or the new, never a part. Throws
// std::filesystem::filesystem_error; on failure an earlier file stays as it was.
void writeSidecarText(const std::string& text, const std::filesystem::path& file);

// The one writer of all sidecars and manifests.
void writeSidecarJSON(const SidecarRecord auto& record, const std::filesystem::path& file) {
    writeSidecarText(record.encoded(), file);
}

// Renames a file that could not be read to "<name>.unreadable-<UTC time>" beside it (never
// over another file) and logs it, so that writing a fresh file in its place loses nothing.
// Returns the new path; throws std::filesystem::filesystem_error when it cannot be moved.
std::filesystem::path setUnreadableFileAside(const std::filesystem::path& file);

}  // namespace korvessa
