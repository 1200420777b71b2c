/*
 * Exports TV sidecars. A show sidecar and season sidecars go in the show's own folder, and an
 * episode sidecar goes beside each episode's first file. The library job walks a section's shows
 * and passes a ShowRun that turns on news, skip counts and the known library roots. The show,
 * season and episode jobs export a single item without these. showFolder decides where show and
 * season sidecars go and refuses a library or mapped root; when it finds no folder, only the
 * episodes are exported.
 */
#include "Jobs/Export/ShowExport.h"

#include "Jobs/Export/ItemDisplayTitle.h"
#include "Jobs/Export/LibraryFolders.h"
#include "Jobs/Export/LibraryPaging.h"
#include "Jobs/Export/SidecarSave.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "PlexAPI/PlexEpisode.h"
#include "PlexAPI/PlexSeason.h"
#include "Sidecars/EpisodeSidecar.h"
#include "Sidecars/SeasonSidecar.h"
#include "Sidecars/ShowSidecar.h"
#include "Sidecars/SidecarPaths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <system_error>

namespace korvessa {

namespace {

namespace fs = std::filesystem;
using Level = JobLogEntry::Level;

constexpr const char* kShowNewsSource = "Export: TV Shows";

// What differs between a whole-library run and a single show.
struct ShowRun {
    bool libraryRun = false;  // news, and existing show and season sidecars count as skipped
    std::string displayTitle;
    std::string showKey;
    // Passed to the show's news report.
    std::optional<std::string> editionTitle;
    std::vector<std::string> libraryRoots;  // local folders of the section's locations, when known
};

bool hasFile(const PlexAPI::PlexEpisode& episode) {
    // Callers use only the first path of an episode that has one.
    return !episode.filePaths().empty();
}

// Season folders as people name them: "Season 1", "Series 02", "S03", "Specials".
bool looksLikeSeasonFolder(const std::string& name) {
    // Matches "Season 1", "series_02", "S03" and "Specials" in any case; a bare "Season" or
    // "S12345" does not match.
    static const std::regex pattern(R"(^((season|series)[ ._-]*\d+|s\d{1,4}|specials)$)", std::regex::icase);
    return std::regex_match(name, pattern);
}

bool isOneOf(const fs::path& folder, const std::vector<std::string>& roots) {
    // Appending an empty part before normalising gives every path a trailing separator, so
    // "/media/tv" and "/media/tv/" compare equal.
    const fs::path normal = (folder / "").lexically_normal();
    return std::ranges::any_of(roots, [&](const std::string& root) {
        // Empty roots never match.
        return !root.empty() && (fs::path(root) / "").lexically_normal() == normal;
    });
}

// The folder directly below one of `roots` on the way down to `folder`, when it lies below one.
std::optional<fs::path> folderBelowRoot(const fs::path& folder, const std::vector<std::string>& roots) {
    // For example, with folder /media/tv/Show/Season 1 and root /media/tv, the walk returns
    // /media/tv/Show. The loop stops once no relative part is left.
    for (fs::path step = folder; step.has_relative_path(); step = step.parent_path()) {
        if (isOneOf(step.parent_path(), roots)) return step;
    }
    return std::nullopt;
}

// The show's own folder, local and existing; absent (with a warning) otherwise. The show's
// location as the server records it comes first. Without it the show folder is the one
// directly below the library root on the way to the first episode; where the root is not
// known, the episode's folder, or its parent when that is a season folder. A library root
// or a mapped root is never taken: every show there would overwrite the others' sidecars.
std::optional<std::string> showFolder(const ExportEnvironment& environment,
                                      const std::optional<PlexAPI::PlexDetailedItem>& show,
                                      const PlexAPI::PlexEpisode& firstEpisode, const std::string& item,
                                      const std::vector<std::string>& libraryRoots) {
    // Mapped local roots only guard against using a root; the search below the root at 759 uses
    // libraryRoots alone.
    std::vector<std::string> roots = libraryRoots;
    if (const auto& mappings = environment.configuration.pathMappings) {
        for (const auto& mapping : *mappings) roots.push_back(mapping.localPath);
    }
    if (show && show->locations) {
        // Only the first location with a path is tried. If it resolves to a root, the loop breaks
        // to the episode-based fallback. Otherwise its result is returned, and an absent folder
        // returns without the warnings below.
        for (const auto& location : *show->locations) {
            if (!location.path || location.path->empty()) continue;
            const auto folder = LibraryFolders::existingFolder(environment, *location.path);
            if (folder && isOneOf(*folder, roots)) break;
            return folder;
        }
    }
    // Callers check that the first episode has a file before calling.
    const fs::path episodeFolder = fs::path(environment.localPath(firstEpisode.filePaths().front())).parent_path();
    // The single show and season jobs pass no roots, so folderBelowRoot finds nothing and the
    // season-folder rule decides.
    const fs::path folder = folderBelowRoot(episodeFolder, libraryRoots)
                                .value_or(looksLikeSeasonFolder(episodeFolder.filename().string())
                                              ? episodeFolder.parent_path()
                                              : episodeFolder);
    std::error_code error;
    // The error_code overload makes an unreadable folder count as not found instead of throwing.
    if (folder.empty() || !fs::is_directory(folder, error)) {
        environment.log(Level::warning, "Skipped (folder not found): " + item, item);
        return std::nullopt;
    }
    if (isOneOf(folder, roots)) {
        environment.log(Level::warning, "Skipped show sidecars (no show folder of its own): " + item, item);
        return std::nullopt;
    }
    return folder.string();
}

std::string twoDigits(int64_t number) {
    char text[24];
    // %02lld pads but never cuts: 7 gives "07" and 123 gives "123".
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(number));
    return text;
}

std::string episodeLabel(int64_t season, const PlexAPI::PlexEpisode& episode) {
    // Season 1, index 5 and title "Pilot" give "S01E05 - Pilot"; a missing index gives E00.
    return "S" + twoDigits(season) + "E" + twoDigits(episode.index.value_or(0)) + " - " + episode.title;
}

SeasonSidecar makeSeasonSidecar(const PlexAPI::PlexDetailedItem& details, const std::string& showKey,
                                int64_t seasonNumber) {
    SeasonSidecar sidecar;
    sidecar.plexRatingKey = details.ratingKey;
    sidecar.showRatingKey = showKey;
    sidecar.type = details.type;
    sidecar.title = details.title;
    sidecar.seasonNumber = seasonNumber;
    sidecar.summary = details.summary;
    sidecar.episodeCount = details.leafCount;
    // Advanced settings are set only when there are some.
    if (auto settings = details.preferenceValues(); !settings.empty()) sidecar.advancedSettings = std::move(settings);
    const std::set<std::string> locked = details.lockedFieldNames();
    // Copied from a std::set, the locked field names come sorted and without duplicates.
    sidecar.lockedFields = std::vector<std::string>(locked.begin(), locked.end());
    return sidecar;
}

// One episode sidecar; `label` names it in every line.
void exportEpisode(const ExportEnvironment& environment, const PlexAPI::PlexEpisode& episode,
                   const std::string& label, const ExportOptions& options, const std::optional<ShowRun>& newsRun,
                   LibraryExportResult& result) {
    std::optional<std::string> path;
    if (!saveSidecar(environment, result, label, [&] {
            path = LibraryFolders::sidecarBesideMedia(environment, episode.filePaths().front(), label);
        })) {
        return;
    }
    if (!path) {
        ++result.skipped;
        return;
    }
    if (!options.overwrite && sidecarExists(*path)) {
        environment.log(Level::info, "Skipped (exists): " + label, label);
        ++result.skipped;
        return;
    }
    if (options.dryRun) {
        environment.log(Level::success, "Would export: " + label, label);
        ++result.exported;
        return;
    }
    // The sidecar is built only after the skip and dry-run checks.
    const EpisodeSidecar sidecar(episode);
    if (newsRun) {
        reportChanges(environment, *path, sidecar, SidecarDiffReporter::diffEpisode, kShowNewsSource,
                      newsRun->displayTitle);
    }
    if (saveSidecar(environment, result, label, [&] { sidecar.write(*path); })) {
        environment.log(Level::success, "Exported: " + label, label);
        ++result.exported;
    }
}

// The show sidecar, its seasons' sidecars and its episodes' sidecars.
void exportShowContents(const ExportEnvironment& environment, const PlexAPI::PlexDetailedItem& details,
                        const std::vector<PlexAPI::PlexEpisode>& episodes, const ShowRun& run,
                        const ExportOptions& options, LibraryExportResult& result) {
    const std::string& title = run.displayTitle;
    // Present only in library runs; exportEpisode takes it to decide on news and uses its title as
    // context.
    const std::optional<ShowRun> newsRun = run.libraryRun ? std::optional(run) : std::nullopt;
    // Show and season sidecars need the show folder; the episodes below are exported even when it
    // is refused.
    if (const auto folder = showFolder(environment, details, episodes.front(), title, run.libraryRoots)) {
        const fs::path showPath = SidecarPaths::sidecarFolder(*folder, environment.serverId()) / ShowSidecar::kFileName;
        if (options.overwrite || !sidecarExists(showPath)) {
            const ShowSidecar sidecar(details);
            if (options.dryRun) {
                environment.log(Level::success, "Would export show: " + title, title);
                ++result.exported;
            } else {
                if (newsRun) {
                    reportChanges(environment, showPath, sidecar, SidecarDiffReporter::diffShow, kShowNewsSource,
                                  std::nullopt, run.editionTitle);
                }
                if (saveSidecar(environment, result, title, [&] { sidecar.write(showPath); },
                                "Failed to export show: ")) {
                    environment.log(Level::success, "Exported show: " + title, title);
                    ++result.exported;
                }
            }
        } else {
            environment.log(Level::info, "Skipped show (sidecar exists): " + title, title);
            // The single-show job logs an existing show sidecar without counting it as skipped.
            if (run.libraryRun) ++result.skipped;
        }

        std::vector<PlexAPI::PlexSeason> seasons;
        try {
            seasons = environment.client.getSeasons(environment.server, run.showKey);
        } catch (const std::exception&) {
            // Without the season list the episodes are still worth their sidecars.
        }
        for (const PlexAPI::PlexSeason& season : seasons) {
            environment.checkCancellation();
            // Season sidecars are placed by season index under the show folder.
            const fs::path seasonPath = SeasonSidecar::sidecarPath(*folder, season.index, environment.serverId());
            // An existing season sidecar is caught before its details are fetched, which saves a
            // request.
            if (!options.overwrite && sidecarExists(seasonPath)) {
                if (run.libraryRun) ++result.skipped;
                continue;
            }
            PlexAPI::PlexDetailedItem seasonDetails;
            try {
                seasonDetails = environment.client.getItemDetails(environment.server, season.ratingKey, true, false, false);
            } catch (const std::exception&) {
                // A season whose details fail is passed over uncounted.
                continue;
            }
            const SeasonSidecar sidecar = makeSeasonSidecar(seasonDetails, run.showKey, season.index);
            if (options.dryRun) {
                ++result.exported;
                continue;
            }
            if (newsRun) {
                reportChanges(environment, seasonPath, sidecar, SidecarDiffReporter::diffSeason, kShowNewsSource,
                              run.displayTitle);
            }
            // Names the season in failure lines, for example "Show - Season 1".
            const std::string seasonItem = title + " - " + season.title;
            if (saveSidecar(environment, result, seasonItem, [&] { sidecar.write(seasonPath); })) ++result.exported;
        }
    }
    for (const PlexAPI::PlexEpisode& episode : episodes) {
        environment.checkCancellation();
        if (!hasFile(episode)) continue;
        // A missing season index labels the episode as season 00.
        exportEpisode(environment, episode, episodeLabel(episode.parentIndex.value_or(0), episode), options, newsRun,
                      result);
    }
}

}  // namespace

LibraryExportResult exportShowLibrary(const ExportEnvironment& environment, const std::string& sectionKey,
                                      const ExportOptions& options) {
    const std::vector<std::string> locations = LibraryFolders::orderedLocations(environment, sectionKey);
    // Unlike the music and photo exports, every location's server manifest is refreshed.
    if (!options.dryRun) LibraryFolders::refreshServerManifests(environment, locations);
    std::vector<std::string> libraryRoots;
    for (const std::string& location : locations) libraryRoots.push_back(environment.localPath(location));
    LibraryExportResult result;
    walkLibraryItems(environment, sectionKey, options.limit, result.processed, [&](const PlexAPI::PlexMediaItem& item) {
        // Counts processed as well, because returning early skips the increment at the end of the
        // callback.
        const auto fail = [&](const std::string& what, const std::exception& error) {
            ++result.failed;
            ++result.processed;
            result.errors.push_back({item.title, what + error.what(), std::chrono::system_clock::now()});
        };
        PlexAPI::PlexDetailedItem details;
        try {
            details = environment.client.getItemDetails(environment.server, item.ratingKey, true, false, false);
        } catch (const std::exception& error) {
            return fail("Failed to fetch show details: ", error);
        }
        std::vector<PlexAPI::PlexEpisode> episodes;
        try {
            episodes = environment.client.getAllEpisodes(environment.server, item.ratingKey);
        } catch (const std::exception& error) {
            return fail("Failed to fetch episodes: ", error);
        }
        // Only the first episode is checked for a file; later fileless episodes are passed over in
        // exportShowContents.
        if (episodes.empty() || !hasFile(episodes.front())) {
            environment.log(Level::warning, "Skipped (no episode files): " + item.title, item.title);
            ++result.skipped;
            ++result.processed;
            return;
        }
        const ShowRun run{true, itemDisplayTitle(details), item.ratingKey, details.editionTitle, libraryRoots};
        exportShowContents(environment, details, episodes, run, options, result);
        // processed rises after the show is done; the walk reads it to stop at the limit.
        ++result.processed;
    });
    return result;
}

LibraryExportResult exportShow(const ExportEnvironment& environment, const std::string& showKey,
                               const ExportOptions& options) {
    // A failed details or episode request throws out of the single-show job.
    const PlexAPI::PlexDetailedItem details =
        environment.client.getItemDetails(environment.server, showKey, true, false, false);
    const std::string title = itemDisplayTitle(details);
    const std::vector<PlexAPI::PlexEpisode> episodes = environment.client.getAllEpisodes(environment.server, showKey);
    LibraryExportResult result;
    result.processed = 1;
    if (episodes.empty() || !hasFile(episodes.front())) {
        environment.log(Level::info, "Skipped (no episodes): " + title, title);
        result.skipped = 1;
        return result;
    }
    // No library roots are known here, so showFolder falls back on the episode's folder.
    exportShowContents(environment, details, episodes, ShowRun{false, title, showKey, details.editionTitle, {}}, options,
                       result);
    return result;
}

LibraryExportResult exportSeason(const ExportEnvironment& environment, const std::string& seasonKey,
                                 const std::string& showKey, const std::string& title, const ExportOptions& options) {
    const PlexAPI::PlexDetailedItem details =
        environment.client.getItemDetails(environment.server, seasonKey, true, false, false);
    const std::vector<PlexAPI::PlexEpisode> episodes = environment.client.getEpisodes(environment.server, seasonKey);
    LibraryExportResult result;
    if (episodes.empty() || !hasFile(episodes.front())) {
        environment.log(Level::info, "Skipped (no episodes): " + title, title);
        result.skipped = 1;
        return result;
    }
    // The season's index, never its title: "Specials" is season 0.
    const int64_t number = details.index.value_or(episodes.front().parentIndex.value_or(1));
    std::optional<PlexAPI::PlexDetailedItem> show;
    try {
        // If this request fails, show stays empty and showFolder works from the episode's place.
        show = environment.client.getItemDetails(environment.server, showKey, false, false, false);
    } catch (const std::exception&) {
        // The show's folder then follows from the episode's place.
    }
    if (const auto folder = showFolder(environment, show, episodes.front(), title, {})) {
        const fs::path path = SeasonSidecar::sidecarPath(*folder, number, environment.serverId());
        // An existing season sidecar is neither logged nor counted in this job.
        if (options.overwrite || !sidecarExists(path)) {
            const SeasonSidecar sidecar = makeSeasonSidecar(details, showKey, number);
            if (options.dryRun) {
                environment.log(Level::success, "Would export season: " + title, title);
                ++result.exported;
            } else if (saveSidecar(environment, result, title, [&] { sidecar.write(path); })) {
                environment.log(Level::success, "Exported season: " + title, title);
                ++result.exported;
            }
        }
    }
    for (const PlexAPI::PlexEpisode& episode : episodes) {
        environment.checkCancellation();
        if (!hasFile(episode)) continue;
        exportEpisode(environment, episode, episodeLabel(number, episode), options, std::nullopt, result);
    }
    // processed counts every listed episode, fileless ones included.
    result.processed = static_cast<int64_t>(episodes.size());
    return result;
}

LibraryExportResult exportEpisodeSidecar(const ExportEnvironment& environment, const std::string& episodeKey,
                                         const std::string& showKey, const std::string& title,
                                         const ExportOptions& options) {
    const std::vector<PlexAPI::PlexEpisode> episodes = environment.client.getAllEpisodes(environment.server, showKey);
    LibraryExportResult result;
    result.processed = 1;
    // The episode is looked up by rating key in the whole show's listing.
    const auto found = std::ranges::find(episodes, episodeKey, &PlexAPI::PlexEpisode::ratingKey);
    if (found == episodes.end()) {
        environment.log(Level::warning, "Episode not found: " + title, title);
        result.skipped = 1;
    } else if (!hasFile(*found)) {
        environment.log(Level::info, "Skipped (no file): " + title, title);
        result.skipped = 1;
    } else {
        exportEpisode(environment, *found, title, options, std::nullopt, result);
    }
    return result;
}

}  // namespace korvessa
