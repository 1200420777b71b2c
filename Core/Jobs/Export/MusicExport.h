#pragma once

#include "Jobs/Export/ExportEnvironment.h"
#include "Jobs/Export/ExportOptions.h"
#include "Jobs/Export/LibraryExportResult.h"

#include <string>

namespace korvessa {

// Snapshots a music section artist by artist into the music snapshot folder of its first
// location (artist, album and track sidecars named after their GUIDs) and brings the folder's
// manifest up to date. Throws the client's error when the locations or a page fail to arrive,
// and JobCancelledError.
[[nodiscard]] LibraryExportResult exportMusicLibrary(const ExportEnvironment& environment,
                                                     const std::string& sectionKey, const ExportOptions& options);

// One artist with its albums and tracks. Throws the client's error when the locations or the
// artist's details fail to arrive.
[[nodiscard]] LibraryExportResult exportArtist(const ExportEnvironment& environment, const std::string& artistKey,
                                               const std::string& sectionKey, const std::string& artistTitle,
                                               const ExportOptions& options);

// One album with its artist and its tracks. Throws the client's error when the locations or the
// album's details fail to arrive.
[[nodiscard]] LibraryExportResult exportAlbum(const ExportEnvironment& environment, const std::string& albumKey,
                                              const std::string& artistKey, const std::string& artistTitle,
                                              const std::string& sectionKey, const std::string& albumTitle,
                                              const ExportOptions& options);

}  // namespace korvessa
