#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where a music snapshot lives: below the sidecar folder of the library root R,
// "music/artists", "music/albums", "music/tracks" and "music/manifest.json".
namespace korvessa {

// The stem of a music (or photo) file name made from an item's GUID: every "://" and then
// every "/" becomes "--", every ":" becomes "-"; nothing else changes.
[[nodiscard]] std::string musicFileStem(std::string_view guid);

// R/.korvesa[/S/korvesa]/<kindFolder>. Throws UnsafeNameError for a server identifier that
// is no plain name and SidecarError (unsafePath) for a root with a ".." component.
[[nodiscard]] std::filesystem::path musicKindFolderURL(const std::string& rootPath,
                                                       const std::optional<std::string>& serverId,
                                                       std::string_view kindFolder);

// The central file name of an item: the stem of its GUID + "." + kind + ".korvesa.json".
// Throws UnsafeNameError when the GUID makes no plain file name (a NUL inside).
[[nodiscard]] std::string musicCentralFileName(std::string_view guid, std::string_view kind);

// The sidecar folder inside the media folder of an artist (B/<artist>) or of one of its
// albums (B/<artist>/<album>), each title cleaned by Sidecar::sanitizeFileName. A cleaned
// title must be one plain name, so that the folder stays inside B (UnsafeNameError).
[[nodiscard]] std::string musicFolderSideSidecarFolder(const std::string& basePath, const std::string& artistTitle,
                                                       const std::optional<std::string>& albumTitle,
                                                       const std::optional<std::string>& serverId);

}  // namespace korvessa
