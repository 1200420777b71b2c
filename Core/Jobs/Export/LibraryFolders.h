#pragma once

#include "Jobs/Export/ExportEnvironment.h"

#include <optional>
#include <string>
#include <vector>

namespace korvessa::LibraryFolders {

// The local folder of a library location as the server names it. Absent, with a warning line,
// when the mapped folder does not exist: an export writes only below folders that are there,
// never into a tree of its own making outside the library.
[[nodiscard]] std::optional<std::string> existingFolder(const ExportEnvironment& environment,
                                                        const std::string& serverPath);

// The sidecar path beside a media file that the server names (the rule of movies and
// episodes); absent, with a warning line naming `item`, when the file's folder does not exist
// here. Throws UnsafeNameError or SidecarError when the path cannot hold a sidecar.
[[nodiscard]] std::optional<std::string> sidecarBesideMedia(const ExportEnvironment& environment,
                                                            const std::string& serverFile, const std::string& item);

// Refreshes "server.json" of the server in each location's folder, and when a manifest there
// knows the server under another name, carries the rename into the configuration file.
// Failures are passed over: the manifest only helps a later import find its server.
void refreshServerManifests(const ExportEnvironment& environment, const std::vector<std::string>& locations);

// The library's locations with the configured primary one first, as the server names them.
// Throws the client's error.
[[nodiscard]] std::vector<std::string> orderedLocations(const ExportEnvironment& environment,
                                                        const std::string& sectionKey);

// Renames the server in the configuration as it is on disk now (load, rename, save), not in a
// copy loaded before the job began, so that changes made since are kept. Never fails.
void adoptServerRename(const std::string& oldName, const std::string& newName) noexcept;

}  // namespace korvessa::LibraryFolders
