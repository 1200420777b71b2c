/*
 * Exports movie sidecars. The library job pages through a section and fetches each movie's
 * details, and the single job fetches one movie. Both hand the details to one shared routine. That
 * routine puts the sidecar beside the first media file, honours overwrite and dry run, and counts
 * each movie as skipped, exported or failed in the result.
 */
#include "Jobs/Export/MovieLibraryExport.h"

#include "Jobs/Export/ItemDisplayTitle.h"
#include "Jobs/Export/LibraryFolders.h"
#include "Jobs/Export/LibraryPaging.h"
#include "Jobs/Export/SidecarSave.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "Sidecars/Sidecar.h"

#include <chrono>

namespace korvessa {

namespace {

using Level = JobLogEntry::Level;

// One movie from its details; `title` names it in every line. News only in a library export.
void exportMovie(const ExportEnvironment& environment, const PlexAPI::PlexDetailedItem& details,
                 const std::string& title, const ExportOptions& options, bool reportNews, Level noMediaLevel,
                 LibraryExportResult& result) {
    const Sidecar sidecar(details);
    if (sidecar.mediaFiles.empty()) {
        environment.log(noMediaLevel, "Skipped (no media file): " + title, title);
        ++result.skipped;
        return;
    }
    // sidecarBesideMedia may return no path; that movie is then counted as skipped with no log
    // line here.
    std::optional<std::string> path;
    // A false return means saveSidecar has already counted the failure, so this routine only
    // stops.
    if (!saveSidecar(environment, result, title, [&] {
            path = LibraryFolders::sidecarBesideMedia(environment, sidecar.mediaFiles.front(), title);
        })) {
        return;
    }
    if (!path) {
        ++result.skipped;
        return;
    }
    if (!options.overwrite && sidecarExists(*path)) {
        environment.log(Level::info, "Skipped (sidecar exists): " + title, title);
        ++result.skipped;
        return;
    }
    // A dry run counts the movie as exported before any news is reported or any file is written.
    if (options.dryRun) {
        environment.log(Level::success, "Would export: " + title, title);
        ++result.exported;
        return;
    }
    if (reportNews) reportChanges(environment, *path, sidecar, SidecarDiffReporter::diffMovie, "Export: Movies");
    if (saveSidecar(environment, result, title, [&] { sidecar.write(*path); })) {
        environment.log(Level::success, "Exported: " + title, title);
        ++result.exported;
    }
}

}  // namespace

LibraryExportResult exportMovieLibrary(const ExportEnvironment& environment, const std::string& sectionKey,
                                       const ExportOptions& options) {
    if (!options.dryRun) {
        // Server manifests are refreshed once, for all the section's folders, before the walk
        // begins.
        LibraryFolders::refreshServerManifests(environment, LibraryFolders::orderedLocations(environment, sectionKey));
    }
    LibraryExportResult result;
    walkLibraryItems(environment, sectionKey, options.limit, result.processed, [&](const PlexAPI::PlexMediaItem& item) {
        // processed rises before the details request, so a movie whose details fail still counts
        // toward the limit.
        ++result.processed;
        PlexAPI::PlexDetailedItem details;
        try {
            details = environment.client.getItemDetails(environment.server, item.ratingKey, true, false, false);
        } catch (const std::exception& error) {
            ++result.failed;
            result.errors.push_back({item.title, std::string("Failed to fetch details: ") + error.what(),
                                     std::chrono::system_clock::now()});
            return;
        }
        // The library job reports news and logs a missing media file as a warning; the single job
        // does neither and logs it as info.
        exportMovie(environment, details, itemDisplayTitle(details), options, true, Level::warning, result);
    });
    return result;
}

LibraryExportResult exportMovieSidecar(const ExportEnvironment& environment, const std::string& ratingKey,
                                       const std::string& title, const ExportOptions& options) {
    const PlexAPI::PlexDetailedItem details =
        environment.client.getItemDetails(environment.server, ratingKey, true, false, false);
    LibraryExportResult result;
    // processed is set up front, so a skipped or failed movie still reads as one movie handled.
    result.processed = 1;
    exportMovie(environment, details, title, options, false, Level::info, result);
    return result;
}

}  // namespace korvessa
