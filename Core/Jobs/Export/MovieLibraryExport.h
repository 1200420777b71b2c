#pragma once

#include "Jobs/Export/ExportEnvironment.h"
#include "Jobs/Export/ExportOptions.h"
#include "Jobs/Export/LibraryExportResult.h"

#include <string>

namespace korvessa {

// Snapshots every movie of a movie section into a sidecar beside its first media file, and
// refreshes "server.json" in each of the section's folders (not in a dry run). Throws the
// client's error when the locations or a page fail to arrive, and JobCancelledError.
[[nodiscard]] LibraryExportResult exportMovieLibrary(const ExportEnvironment& environment,
                                                     const std::string& sectionKey, const ExportOptions& options);

// The sidecar of one movie, for a job limited to that movie. Throws the client's error when
// its details fail to arrive.
[[nodiscard]] LibraryExportResult exportMovieSidecar(const ExportEnvironment& environment,
                                                     const std::string& ratingKey, const std::string& title,
                                                     const ExportOptions& options);

}  // namespace korvessa
