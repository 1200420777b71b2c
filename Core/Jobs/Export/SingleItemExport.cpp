/*
 * Sends one selected item to the export for its type and turns the outcome into the job's progress
 * and final result. exportSingleItem first sets the progress to one unprocessed item. It then
 * calls exportItem, which checks that the item carries the keys its type needs and picks the
 * movie, show, season, episode, artist or album export. Tracks only get a warning. One processed
 * item is then counted as an error or a success, and the job is completed with a summary built
 * from the outcome.
 */
#include "Jobs/Export/SingleItemExport.h"

#include "Jobs/Export/MovieLibraryExport.h"
#include "Jobs/Export/MusicExport.h"
#include "Jobs/Export/ShowExport.h"
#include "Jobs/JobExecutor.h"

#include <chrono>

namespace korvessa {

namespace {

// The returned reference points into the optional, so the argument must outlive its use. An empty
// optional aborts the export with a configuration error carrying the message.
const std::string& required(const std::optional<std::string>& value, const char* message) {
    if (!value) throw JobExecutor::ExecutorError::configurationError(message);
    return *value;
}

LibraryExportResult exportItem(const ExportEnvironment& environment, const SelectedItem& item,
                               const LibraryJobConfiguration& configuration, const ExportOptions& options) {
    // Music exports take the first selected library id in iteration order. With none selected the
    // key stays empty, and only the artist and album cases fail on it.
    const std::optional<std::string> libraryKey = configuration.selectedLibraryIds.empty()
                                                      ? std::nullopt
                                                      : std::optional(*configuration.selectedLibraryIds.begin());
    switch (item.type) {
    case SelectedItem::ItemType::movie:
        return exportMovieSidecar(environment, item.ratingKey, item.title, options);
    case SelectedItem::ItemType::show:
        return exportShow(environment, item.ratingKey, options);
    case SelectedItem::ItemType::season:
        return exportSeason(environment, item.ratingKey,
                            required(item.parentRatingKey, "Season missing show rating key"), item.title, options);
    case SelectedItem::ItemType::episode:
        return exportEpisodeSidecar(environment, item.ratingKey,
                                    required(item.grandparentRatingKey, "Episode missing show rating key"),
                                    item.title, options);
    case SelectedItem::ItemType::artist:
        return exportArtist(environment, item.ratingKey, required(libraryKey, "Artist export missing library key"),
                            item.title, options);
    case SelectedItem::ItemType::album: {
        const std::string& library = required(libraryKey, "Album export missing library key");
        const std::string& artistKey = required(item.parentRatingKey, "Album missing artist rating key");
        // An album whose parent title is missing is filed under "Unknown Artist".
        return exportAlbum(environment, item.ratingKey, artistKey, item.parentTitle.value_or("Unknown Artist"), library,
                           item.title, options);
    }
    // Tracks, and any value not listed, leave the switch and reach the warning below.
    case SelectedItem::ItemType::track:
        break;
    }
    environment.job.log(JobLogEntry::Level::warning,
                        "Individual track export not supported \u2014 select the album or artist instead");
    // The track is reported as one skipped item rather than a failure.
    LibraryExportResult skipped;
    skipped.skipped = 1;
    return skipped;
}

}  // namespace

void exportSingleItem(const ExportEnvironment& environment, const SelectedItem& item,
                      const LibraryJobConfiguration& configuration) {
    // The start time is taken before any progress change, so the result spans the whole export.
    const auto start = std::chrono::system_clock::now();
    Job& job = environment.job;
    job.updateProgress([](JobProgress& progress) {
        progress.currentPhase = "Exporting";
        progress.currentItem.clear();
        progress.totalItems = 1;
        progress.processedItems = 0;
    });
    const std::string title = item.displayTitle();
    const std::string prefix = configuration.dryRun ? "[DRY RUN] " : "";
    job.log(JobLogEntry::Level::info, prefix + "Exporting single item: " + title);

    const ExportOptions options{configuration.dryRun, configuration.overwrite, 0};
    // If this throws, the progress counting and completion below never run.
    const LibraryExportResult outcome = exportItem(environment, item, configuration, options);

    job.updateProgress([&](JobProgress& progress) {
        ++progress.processedItems;
        // Any failure counts the single item as an error; anything else, a skipped track included,
        // counts as a success.
        if (outcome.failed != 0) {
            ++progress.errorCount;
        } else {
            ++progress.successCount;
        }
    });
    JobResult result;
    // A dry run always reads "Would export", whatever the outcome. Otherwise any exported sidecar
    // gives "Exported". For example, exported 0 with failed 2 reads "Skipped <title>" while
    // success is false.
    result.summary = configuration.dryRun     ? "[DRY RUN] Would export " + title
                     : outcome.exported > 0 ? "Exported " + title
                                            : "Skipped " + title;
    result.startTime = start;
    result.endTime = std::chrono::system_clock::now();
    result.totalProcessed = outcome.processed;
    result.successCount = outcome.exported;
    // On failure the errors are passed on but skipped is not copied. On success only the skip
    // count is copied.
    if (outcome.failed > 0) {
        result.success = false;
        result.errorCount = outcome.failed;
        result.errors = outcome.errors;
    } else {
        result.success = true;
        result.skippedCount = outcome.skipped;
    }
    job.complete(std::move(result));
}

}  // namespace korvessa
