#pragma once

#include <cstdint>
#include <string>

namespace korvessa {

class JobExecutor;

// The "export_library" job: the chosen item, or each chosen library handed to the export of
// its type; totals, per-library snapshot statistics (not in a dry run) and the job's result.
// Throws ExecutorError (configurationError, noLibraries), the client's error when the library
// list fails to arrive, and JobCancelledError; a library whose export fails counts as failed.
void runExportLibrary(JobExecutor& executor);

// Records one exported library's counts in the server's "snapshot_stats.json". Never fails.
void updateSnapshotStats(const std::string& serverId, const std::string& libraryId, const std::string& name,
                         const std::string& type, int64_t topLevelCount, int64_t subItemCount, int64_t sidecarCount);

}  // namespace korvessa
