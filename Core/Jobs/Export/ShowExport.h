#pragma once

#include "Jobs/Export/ExportEnvironment.h"
#include "Jobs/Export/ExportOptions.h"
#include "Jobs/Export/LibraryExportResult.h"

#include <string>

namespace korvessa {

// Snapshots every show of a show section: one sidecar per show and per season in the show's
// folder, one per episode beside its file; refreshes "server.json" in each of the section's
// folders (not in a dry run). Throws the client's error when the locations or a page fail to
// arrive, and JobCancelledError.
[[nodiscard]] LibraryExportResult exportShowLibrary(const ExportEnvironment& environment,
                                                    const std::string& sectionKey, const ExportOptions& options);

// One show with its seasons and episodes, for a job limited to it; no news. Throws the
// client's error when the show's details or episodes fail to arrive.
[[nodiscard]] LibraryExportResult exportShow(const ExportEnvironment& environment, const std::string& showKey,
                                             const ExportOptions& options);

// One season and its episodes; the season number is the season's own index. Throws the
// client's error when the season's details or episodes fail to arrive.
[[nodiscard]] LibraryExportResult exportSeason(const ExportEnvironment& environment, const std::string& seasonKey,
                                               const std::string& showKey, const std::string& title,
                                               const ExportOptions& options);

// One episode, found among all episodes of its show. Throws the client's error when they fail
// to arrive.
[[nodiscard]] LibraryExportResult exportEpisodeSidecar(const ExportEnvironment& environment,
                                                       const std::string& episodeKey, const std::string& showKey,
                                                       const std::string& title, const ExportOptions& options);

}  // namespace korvessa
