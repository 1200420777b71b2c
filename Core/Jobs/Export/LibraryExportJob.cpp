/*
 * Runs the library export job. It either hands one selected item to the single-item export, or
 * picks the configured libraries from the server's list and passes each to the export of its type.
 * Each library's result is added into running totals, recorded in the server's snapshot statistics
 * unless this is a dry run, and logged. A library whose export throws is counted as failed and the
 * loop goes on, while cancellation ends it. At the end the totals become the job's result, the
 * statistics get a full or incremental timestamp, and the job is completed.
 */
#include "Jobs/Export/LibraryExportJob.h"

#include "Jobs/Export/ExportEnvironment.h"
#include "Jobs/Export/MovieLibraryExport.h"
#include "Jobs/Export/MusicExport.h"
#include "Jobs/Export/PhotoLibraryExport.h"
#include "Jobs/Export/ShowExport.h"
#include "Jobs/Export/SingleItemExport.h"
#include "Jobs/JobCancelledError.h"
#include "Jobs/JobExecutor.h"
#include "PlexAPI/PlexLibrary.h"
#include "Sidecars/SnapshotStats.h"

#include <algorithm>
#include <chrono>

namespace korvessa {

namespace {

using Level = JobLogEntry::Level;

LibraryExportResult exportLibrary(const ExportEnvironment& environment, const PlexAPI::PlexLibrary& library,
                                  const ExportOptions& options) {
    // The library type text picks the exporter. Any other type is logged as a warning and reported
    // as one skipped entry, so it still shows in the totals.
    if (library.type == "movie") return exportMovieLibrary(environment, library.key, options);
    if (library.type == "show") return exportShowLibrary(environment, library.key, options);
    if (library.type == "artist") return exportMusicLibrary(environment, library.key, options);
    if (library.type == "photo") return exportPhotoLibrary(environment, library.key, options);
    environment.job.log(Level::warning, "Unsupported library type: " + library.type, {}, library.title);
    LibraryExportResult unsupported;
    unsupported.skipped = 1;
    return unsupported;
}

std::vector<PlexAPI::PlexLibrary> chosenLibraries(const std::vector<PlexAPI::PlexLibrary>& libraries,
                                                  const LibraryJobConfiguration& configuration) {
    // Without "all libraries", a library is kept when the selection holds either its uuid or its
    // key; the server's order is kept.
    if (configuration.allLibraries) return libraries;
    std::vector<PlexAPI::PlexLibrary> chosen;
    std::ranges::copy_if(libraries, std::back_inserter(chosen), [&](const PlexAPI::PlexLibrary& library) {
        return configuration.selectedLibraryIds.contains(library.uuid) ||
               configuration.selectedLibraryIds.contains(library.key);
    });
    return chosen;
}

}  // namespace

void updateSnapshotStats(const std::string& serverId, const std::string& libraryId, const std::string& name,
                         const std::string& type, int64_t topLevelCount, int64_t subItemCount, int64_t sidecarCount) {
    const Date now = std::chrono::system_clock::now();
    // Loads the file, replaces the entry with the same library id or appends a new one, stamps
    // both the entry and the file with the same time, and saves.
    SnapshotStats stats = SnapshotStats::load(serverId);
    const auto found = std::ranges::find(stats.libraries, libraryId, &SnapshotStats::LibraryStats::id);
    const SnapshotStats::LibraryStats entry{libraryId, name, type, topLevelCount, subItemCount, sidecarCount, now};
    if (found == stats.libraries.end()) {
        stats.libraries.push_back(entry);
    } else {
        *found = entry;
    }
    stats.updatedAt = now;
    stats.save(serverId);
}

void runExportLibrary(JobExecutor& executor) {
    const ExportEnvironment environment = ExportEnvironment::of(executor);
    Job& job = environment.job;
    const LibraryJobConfiguration configuration = job.configuration();
    if (configuration.filterToItem) {
        if (configuration.selectedItem) {
            const SelectedItem& item = *configuration.selectedItem;
            job.log(Level::info,
                    "Filtering to item: " + item.displayTitle() + " (ratingKey: " + item.ratingKey + ")");
            // The single-item export takes over here; the library loop, totals and statistics
            // below do not run.
            exportSingleItem(environment, item, configuration);
            return;
        }
        job.log(Level::warning, "Item filter enabled but no item selected \u2014 processing full library");
    }

    const std::vector<PlexAPI::PlexLibrary> libraries = environment.client.getLibraries(environment.server);
    const std::vector<PlexAPI::PlexLibrary> chosen = chosenLibraries(libraries, configuration);
    // Thrown both when the server lists no libraries and when the selection matches none of them.
    if (chosen.empty()) throw JobExecutor::ExecutorError::noLibraries();

    const auto start = std::chrono::system_clock::now();
    job.updateProgress([&](JobProgress& progress) {
        progress.currentPhase = "Creating";
        progress.currentItem.clear();
        // Progress counts libraries, not items, so processedItems reaches totalItems after the
        // last library.
        progress.totalItems = std::ssize(chosen);
        progress.processedItems = 0;
    });
    const ExportOptions options{configuration.dryRun, configuration.overwrite, configuration.limit};
    const std::string prefix = configuration.dryRun ? "[DRY RUN] " : "";
    LibraryExportResult totals;
    for (const PlexAPI::PlexLibrary& library : chosen) {
        // Checked before each library, so a cancel takes effect at least between libraries.
        executor.checkCancellation();
        job.updateProgress([&](JobProgress& progress) { progress.currentItem = library.title; });
        job.log(Level::info, prefix + "Processing library: " + library.title, {}, library.title);
        try {
            const LibraryExportResult result = exportLibrary(environment, library, options);
            totals.processed += result.processed;
            totals.exported += result.exported;
            totals.skipped += result.skipped;
            totals.failed += result.failed;
            totals.errors.insert(totals.errors.end(), result.errors.begin(), result.errors.end());
            if (!configuration.dryRun) {
                // Every exported or skipped sidecar counts. For example, 10 top-level items with
                // 25 exported and 5 skipped give 30 sidecars, recorded as 10 top-level and 20
                // sub-items.
                const int64_t sidecars = result.exported + result.skipped;
                updateSnapshotStats(environment.serverId(), library.key, library.title, library.type,
                                    result.processed, sidecars - result.processed, sidecars);
            }
            job.log(Level::success,
                    prefix + "Completed " + library.title + ": " + std::to_string(result.exported) + " exported, " +
                        std::to_string(result.skipped) + " skipped",
                    {}, library.title);
        } catch (const JobCancelledError&) {
            throw;
        } catch (const std::exception& error) {
            ++totals.failed;
            totals.errors.push_back({library.title, error.what(), std::chrono::system_clock::now()});
            job.log(Level::error, std::string("Failed: ") + error.what(), {}, library.title);
        }
        job.updateProgress([](JobProgress& progress) {
            ++progress.processedItems;
            ++progress.successCount;
        });
    }

    const std::string count = std::to_string(totals.exported);
    const std::string across = " items across " + std::to_string(chosen.size()) + " libraries";
    JobResult result;
    // For example, 42 exported over 3 libraries gives "Created snapshots for 42 items across 3
    // libraries".
    result.summary = configuration.dryRun ? "[DRY RUN] Would create snapshots for " + count + across
                                          : "Created snapshots for " + count + across;
    result.startTime = start;
    result.endTime = std::chrono::system_clock::now();
    result.totalProcessed = totals.processed;
    result.successCount = totals.exported;
    // The job succeeds only when no library and no item failed. The skipped count is filled in
    // only then, and the errors only otherwise.
    if (totals.failed == 0) {
        result.success = true;
        result.skippedCount = totals.skipped;
    } else {
        result.errorCount = totals.failed;
        result.errors = std::move(totals.errors);
    }
    if (!configuration.dryRun) {
        SnapshotStats stats = SnapshotStats::load(environment.serverId());
        // A snapshot counts as full only when the scope names items, collections and playlists and
        // every listed library was chosen; otherwise the incremental time is set. Because the file
        // is loaded afresh, it already holds the per-library entries written above.
        const bool full = configuration.snapshotScope &&
                          configuration.snapshotScope->contains(
                              {SnapshotScope::items, SnapshotScope::collections, SnapshotScope::playlists}) &&
                          chosen.size() >= libraries.size();
        (full ? stats.lastFullSnapshotAt : stats.lastIncrementalSnapshotAt) = std::chrono::system_clock::now();
        stats.save(environment.serverId());
    }
    job.complete(std::move(result));
}

}  // namespace korvessa
