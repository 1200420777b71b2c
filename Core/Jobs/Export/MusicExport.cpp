/*
 * Exports a music section into one snapshot folder under its first location. Artist, album and
 * track sidecars go into kind subfolders, and a manifest lists what was saved or already there. A
 * MusicRun carries the folder, the options, the manifest being built, the result and the track
 * GUIDs seen so far. Every sidecar goes through sidecarStep, which reports it as saved, existed,
 * failed or without GUID. The library job walks artists page by page; the artist and album jobs
 * export one item and what hangs below it. Each run ends by merging its manifest over the folder's
 * earlier one.
 */
#include "Jobs/Export/MusicExport.h"

#include "Foundation/Logger.h"
#include "Jobs/Export/LibraryFolders.h"
#include "PlexAPI/APIError.h"
#include "Jobs/Export/LibraryPaging.h"
#include "Jobs/Export/SidecarSave.h"
#include "PlexAPI/PlexAlbum.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "PlexAPI/PlexTrack.h"
#include "Sidecars/AlbumSidecar.h"
#include "Sidecars/ArtistSidecar.h"
#include "Sidecars/MusicManifest.h"
#include "Sidecars/TrackSidecar.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <unordered_set>

namespace korvessa {

namespace {

namespace fs = std::filesystem;
using Level = JobLogEntry::Level;

constexpr const char* kMusicNewsSource = "Export: Music";
// Joins artist, album and track names in context and log text.
const std::string kDash = " \u2014 ";

// One run over the music snapshot folder of one library root.
struct MusicRun {
    const ExportEnvironment& environment;
    const ExportOptions& options;
    fs::path musicFolder;
    // Gathers sidecars saved or found existing during the run; writeManifest writes it out once at
    // the end.
    MusicManifest manifest;
    LibraryExportResult result;
    // GUIDs of tracks this run has already handled with any outcome but a failed one. One run
    // spans all artists of a library job, so a GUID met under a later artist is passed over too.
    std::unordered_set<std::string> trackGuids;
};

// noGuid means nothing was written or counted for that record; existed is never counted here, so
// each caller decides whether it counts as skipped.
enum class StepOutcome { saved, existed, failed, noGuid };

// The common step of every music sidecar: skip an existing file, count in a dry run, else
// report changes (when `compare` is given) and save. Failed saves are counted by saveSidecar.
template <typename Record, typename Compare>
StepOutcome sidecarStep(MusicRun& run, const char* kindFolder, const Record& sidecar, const std::string& item,
                        Compare compare, std::optional<std::string> parentContext) {
    // A record without a GUID is passed over uncounted, before any path is built.
    if (!sidecar.plexGuid) return StepOutcome::noGuid;
    fs::path path;
    // Building the path also runs inside saveSidecar, so a throw while naming the file counts as a
    // failure for this item instead of ending the run.
    if (!saveSidecar(run.environment, run.result, item,
                     [&] { path = run.musicFolder / kindFolder / *sidecar.centralFileName(); })) {
        return StepOutcome::failed;
    }
    if (!run.options.overwrite && sidecarExists(path)) return StepOutcome::existed;
    if (!run.options.dryRun) {
        // Callers pass nullptr as compare to save without news; if constexpr drops the
        // reportChanges call for them at compile time.
        if constexpr (!std::is_same_v<Compare, std::nullptr_t>) {
            reportChanges(run.environment, path, sidecar, compare, kMusicNewsSource, std::move(parentContext));
        }
        if (!saveSidecar(run.environment, run.result, item, [&] { sidecar.write(path); })) return StepOutcome::failed;
    }
    // In a dry run this counts what would have been written.
    ++run.result.exported;
    return StepOutcome::saved;
}

AlbumSidecar makeAlbumSidecar(const PlexAPI::PlexDetailedItem& details, const std::string& artistKey,
                              const std::string& artistTitle) {
    AlbumSidecar sidecar(details, artistKey, artistTitle);
    sidecar.artistRatingKey = artistKey;
    sidecar.artist = artistTitle;
    return sidecar;
}

std::string trackContext(const PlexAPI::PlexTrack& track, const std::string& artistTitle) {
    // Examples: grandparent "A" and parent "B" give "A — B". No grandparent, artist "X" and parent
    // "B" give "X — B". If everything is empty, the result falls back to artistTitle.
    std::string text = track.grandparentTitle.value_or(artistTitle);
    if (track.parentTitle) text += (text.empty() ? "" : kDash) + *track.parentTitle;
    return text.empty() ? artistTitle : text;
}

// The root folder of a music or photo library, or the result that explains why there is none.
std::optional<std::string> libraryRoot(const ExportEnvironment& environment, const std::vector<std::string>& locations,
                                       LibraryExportResult& result) {
    // With no location, failed is set to 1 and no error entry is added; the single-item jobs log
    // this case themselves.
    if (locations.empty()) {
        result.failed = 1;
        return std::nullopt;
    }
    // Only the first location is used as the root.
    std::optional<std::string> root = LibraryFolders::existingFolder(environment, locations.front());
    if (!root) {
        result.failed = 1;
        result.errors.push_back({locations.front(), "Library folder not found: " + environment.localPath(locations.front()),
                                 std::chrono::system_clock::now()});
    }
    return root;
}

// Writes the run's manifest over what the folder holds, so that entries of sidecars this run
// did not reach (a limit, a failure, another export) stay listed while their files are there.
void writeManifest(MusicRun& run) {
    // Nothing is written in a dry run or when nothing was exported, so a run that met only
    // existing sidecars leaves the manifest as it is.
    if (run.options.dryRun || run.result.exported < 1) return;
    const fs::path file = run.musicFolder / "manifest.json";
    try {
        // loadForUpdate reads the manifest the folder holds now. The predicate passed to
        // mergedOver tells whether an entry's file is present in its kind folder.
        const MusicManifest::Loaded earlier = MusicManifest::loadForUpdate(file);
        run.manifest
            .mergedOver(earlier.manifest,
                        [&](std::string_view kind, const std::string& name) {
                            return sidecarExists(run.musicFolder / kind / name);
                        })
            .write(file);
    } catch (const std::exception& error) {
        // A manifest failure only logs a warning; the result keeps its counts and the job still
        // succeeds.
        Logger::shared().warning(std::string("Export: music manifest not written: ") + error.what(),
                                 LogCategory::general);
    }
}

// An album from its details; listed unless its save failed. Returns how its sidecar fared.
StepOutcome exportAlbumDetails(MusicRun& run, const PlexAPI::PlexDetailedItem& details, const std::string& artistKey,
                               const std::string& artistTitle, bool compare) {
    const AlbumSidecar sidecar = makeAlbumSidecar(details, artistKey, artistTitle);
    // compare decides whether news is reported; orphan albums in the single-artist job go without
    // it.
    const StepOutcome outcome =
        compare ? sidecarStep(run, "albums", sidecar, details.title, SidecarDiffReporter::diffAlbum, artistTitle)
                : sidecarStep(run, "albums", sidecar, details.title, nullptr, std::nullopt);
    // Existing sidecars are listed as well, so the manifest covers what the folder holds.
    if (outcome == StepOutcome::saved || outcome == StepOutcome::existed) run.manifest.addAlbum(sidecar, artistTitle);
    return outcome;
}

// The artist's listed albums, then the albums its tracks name that the listing left out.
// `countExisting` counts existing album sidecars as skipped (the library run does).
void exportArtistAlbums(MusicRun& run, const std::string& artistKey, const std::string& artistTitle,
                        const std::vector<PlexAPI::PlexAlbum>& albums, const std::vector<PlexAPI::PlexTrack>& tracks,
                        bool compareOrphans, bool countExisting) {
    const ExportEnvironment& environment = run.environment;
    // Fetches one album's details and exports it. A failed fetch is neither logged nor counted.
    const auto albumFromKey = [&](const std::string& key, bool compare) {
        environment.checkCancellation();
        PlexAPI::PlexDetailedItem details;
        try {
            details = environment.client.getItemDetails(environment.server, key, true, false, false);
        } catch (const std::exception&) {
            return;  // the album's tracks still get their sidecars
        }
        if (exportAlbumDetails(run, details, artistKey, artistTitle, compare) == StepOutcome::existed &&
            countExisting) {
            ++run.result.skipped;
        }
    };
    for (const PlexAPI::PlexAlbum& album : albums) albumFromKey(album.ratingKey, true);
    // Orphans are the parent keys the tracks name, minus the listed albums. std::set fetches each
    // once, in key order. For example, listed {a1} and tracks whose parents are a1, a2 and a2 lead
    // to a single fetch of a2.
    std::set<std::string> orphans;
    for (const PlexAPI::PlexTrack& track : tracks) {
        if (track.parentRatingKey) orphans.insert(*track.parentRatingKey);
    }
    for (const PlexAPI::PlexAlbum& album : albums) orphans.erase(album.ratingKey);
    for (const std::string& key : orphans) albumFromKey(key, compareOrphans);
}

// One track of an artist's listing; a GUID met before in this run is passed over.
void exportArtistTrack(MusicRun& run, const PlexAPI::PlexTrack& track, const std::string& artistTitle,
                       bool libraryRun) {
    run.environment.checkCancellation();
    if (!track.guid) return;
    // A GUID met earlier in this run, even under another artist, gets no second sidecar; only the
    // library run logs the duplicate.
    if (run.trackGuids.contains(*track.guid)) {
        if (libraryRun) {
            run.environment.log(Level::info,
                                "Skipped (duplicate track): " + track.title + kDash +
                                    track.parentTitle.value_or("Unknown Album"),
                                track.title);
        }
        return;
    }
    const TrackSidecar sidecar(track);
    // Track news carries the artist and album names as its context.
    const StepOutcome outcome = sidecarStep(run, "tracks", sidecar, track.title, SidecarDiffReporter::diffTrack,
                                            trackContext(track, artistTitle));
    // An existing track counts as skipped only in the library run.
    if (outcome == StepOutcome::existed && libraryRun) {
        run.environment.log(Level::info, "Skipped (sidecar exists): " + track.title, track.title);
        ++run.result.skipped;
    }
    // A failed save leaves the GUID unrecorded, so the same track listed again gets another try.
    if (outcome == StepOutcome::failed) return;
    run.trackGuids.insert(*track.guid);
    run.manifest.addTrack(sidecar);
}

template <typename List, typename Request>
List listOrEmpty(const Request& request) {
    try {
        return request();
    } catch (const std::exception&) {
        return {};  // an unlisted part is passed over; what was listed still gets its sidecars
    }
}

void exportListedArtist(MusicRun& run, const PlexAPI::PlexMediaItem& artist) {
    const ExportEnvironment& environment = run.environment;
    PlexAPI::PlexDetailedItem details;
    try {
        // A failed details request fails only this artist; the walk goes on.
        details = environment.client.getItemDetails(environment.server, artist.ratingKey, true, false, false);
    } catch (const std::exception& error) {
        ++run.result.failed;
        run.result.errors.push_back({artist.title, std::string("Failed to fetch details: ") + error.what(),
                                     std::chrono::system_clock::now()});
        return;
    }
    // Tracks are listed first. An artist with none, or whose track listing failed, is skipped
    // before any of its sidecars is written.
    const auto tracks = listOrEmpty<std::vector<PlexAPI::PlexTrack>>(
        [&] { return environment.client.getAllTracks(environment.server, artist.ratingKey); });
    if (tracks.empty()) {
        environment.log(Level::warning, "Skipped (no tracks): " + artist.title, artist.title);
        ++run.result.skipped;
        return;
    }
    const ArtistSidecar sidecar(details);
    const StepOutcome outcome =
        sidecarStep(run, "artists", sidecar, artist.title, SidecarDiffReporter::diffArtist, std::nullopt);
    // A failed or GUID-less artist sidecar does not stop the export of its albums and tracks
    // below.
    if (outcome == StepOutcome::existed) ++run.result.skipped;
    if (outcome == StepOutcome::saved || outcome == StepOutcome::existed) run.manifest.addArtist(sidecar);
    const auto albums = listOrEmpty<std::vector<PlexAPI::PlexAlbum>>(
        [&] { return environment.client.getAlbums(environment.server, artist.ratingKey); });
    // The library run reports news for orphan albums and counts existing album sidecars as
    // skipped.
    exportArtistAlbums(run, artist.ratingKey, artist.title, albums, tracks, true, true);
    for (const PlexAPI::PlexTrack& track : tracks) exportArtistTrack(run, track, artist.title, true);
}

// The music folder of the library's root; absent, with the result saying why, when there is none.
std::optional<fs::path> musicFolderOf(const ExportEnvironment& environment, const std::vector<std::string>& locations,
                                      LibraryExportResult& result) {
    const std::optional<std::string> root = libraryRoot(environment, locations, result);
    if (!root) return std::nullopt;
    // The music folder is the parent of the manifest's location for this server under the root.
    return MusicManifest::url(*root, environment.serverId()).parent_path();
}

}  // namespace

LibraryExportResult exportMusicLibrary(const ExportEnvironment& environment, const std::string& sectionKey,
                                       const ExportOptions& options) {
    const std::vector<std::string> locations = LibraryFolders::orderedLocations(environment, sectionKey);
    LibraryExportResult failure;
    // A missing root returns the failure result before any manifest refresh or walk.
    const std::optional<fs::path> musicFolder = musicFolderOf(environment, locations, failure);
    if (!musicFolder) return failure;
    // Only the first location's server manifest is refreshed, matching the single root this export
    // uses.
    if (!options.dryRun) LibraryFolders::refreshServerManifests(environment, {locations.front()});
    MusicRun run{environment, options, *musicFolder, MusicManifest(), {}, {}};
    walkLibraryItems(environment, sectionKey, options.limit, run.result.processed,
                     [&](const PlexAPI::PlexMediaItem& artist) {
                         exportListedArtist(run, artist);
                         // processed rises only after the artist is done; the walk reads this
                         // count to stop at the limit.
                         ++run.result.processed;
                     });
    writeManifest(run);
    return run.result;
}

LibraryExportResult exportArtist(const ExportEnvironment& environment, const std::string& artistKey,
                                 const std::string& sectionKey, const std::string& artistTitle,
                                 const ExportOptions& options) {
    const std::vector<std::string> locations = LibraryFolders::orderedLocations(environment, sectionKey);
    LibraryExportResult failure;
    const std::optional<fs::path> musicFolder = musicFolderOf(environment, locations, failure);
    if (!musicFolder) {
        // Only an empty location list is logged here; a missing folder has already left an error
        // entry in the result.
        if (locations.empty()) environment.log(Level::error, "Could not resolve library root", artistTitle);
        return failure;
    }
    MusicRun run{environment, options, *musicFolder, MusicManifest(), {}, {}};
    run.result.processed = 1;
    // A failed request for the artist's details throws out of the job.
    const PlexAPI::PlexDetailedItem details =
        environment.client.getItemDetails(environment.server, artistKey, true, false, false);
    const ArtistSidecar sidecar(details);
    // The artist job reports news for the artist. saved also covers a dry run, hence the two
    // messages below.
    switch (sidecarStep(run, "artists", sidecar, artistTitle, SidecarDiffReporter::diffArtist, std::nullopt)) {
    case StepOutcome::existed:
        environment.log(Level::info, "Skipped (exists): " + artistTitle, artistTitle);
        run.result.skipped = 1;
        run.manifest.addArtist(sidecar);
        break;
    case StepOutcome::saved:
        environment.log(Level::success, (options.dryRun ? "Would export artist: " : "Exported artist: ") + artistTitle,
                        artistTitle);
        run.manifest.addArtist(sidecar);
        break;
    case StepOutcome::failed:
    case StepOutcome::noGuid:
        break;
    }
    const auto albums = listOrEmpty<std::vector<PlexAPI::PlexAlbum>>(
        [&] { return environment.client.getAlbums(environment.server, artistKey); });
    const auto tracks = listOrEmpty<std::vector<PlexAPI::PlexTrack>>(
        [&] { return environment.client.getAllTracks(environment.server, artistKey); });
    // Orphan albums go without news here, and existing album sidecars are not counted as skipped.
    exportArtistAlbums(run, artistKey, artistTitle, albums, tracks, false, false);
    // As a single-artist run, tracks get no skip counts and no duplicate lines.
    for (const PlexAPI::PlexTrack& track : tracks) exportArtistTrack(run, track, artistTitle, false);
    writeManifest(run);
    return run.result;
}

LibraryExportResult exportAlbum(const ExportEnvironment& environment, const std::string& albumKey,
                                const std::string& artistKey, const std::string& artistTitle,
                                const std::string& sectionKey, const std::string& albumTitle,
                                const ExportOptions& options) {
    const std::vector<std::string> locations = LibraryFolders::orderedLocations(environment, sectionKey);
    LibraryExportResult failure;
    const std::optional<fs::path> musicFolder = musicFolderOf(environment, locations, failure);
    if (!musicFolder) {
        if (locations.empty()) environment.log(Level::error, "Could not resolve library root", albumTitle);
        return failure;
    }
    MusicRun run{environment, options, *musicFolder, MusicManifest(), {}, {}};
    run.result.processed = 1;
    // Only an APIError from the artist's details is absorbed; any other exception ends the job.
    try {
        const ArtistSidecar artist(environment.client.getItemDetails(environment.server, artistKey, true, false, false));
        // The album job saves the artist sidecar without news.
        const StepOutcome outcome = sidecarStep(run, "artists", artist, artistTitle, nullptr, std::nullopt);
        if (outcome == StepOutcome::saved || outcome == StepOutcome::existed) run.manifest.addArtist(artist);
    } catch (const PlexAPI::APIError&) {
        // The album stands on its own; its artist's sidecar waits for another run.
    }
    const PlexAPI::PlexDetailedItem details =
        environment.client.getItemDetails(environment.server, albumKey, true, false, false);
    const AlbumSidecar album = makeAlbumSidecar(details, artistKey, artistTitle);
    switch (sidecarStep(run, "albums", album, albumTitle, SidecarDiffReporter::diffAlbum, artistTitle)) {
    case StepOutcome::existed:
        environment.log(Level::info, "Skipped (exists): " + albumTitle, albumTitle);
        run.result.skipped = 1;
        run.manifest.addAlbum(album, artistTitle);
        break;
    case StepOutcome::saved:
        environment.log(Level::success, (options.dryRun ? "Would export album: " : "Exported album: ") + albumTitle,
                        albumTitle);
        run.manifest.addAlbum(album, artistTitle);
        break;
    case StepOutcome::failed:
    case StepOutcome::noGuid:
        break;
    }
    // Tracks are listed for the whole artist and then filtered by parent key, so a failed artist
    // track listing leaves the album without track sidecars.
    const auto tracks = listOrEmpty<std::vector<PlexAPI::PlexTrack>>(
        [&] { return environment.client.getAllTracks(environment.server, artistKey); });
    for (const PlexAPI::PlexTrack& track : tracks) {
        // parentRatingKey is optional; a track without a parent compares unequal and is passed
        // over.
        if (track.parentRatingKey != albumKey) continue;
        environment.checkCancellation();
        if (!track.guid) continue;
        const TrackSidecar sidecar(track);
        // Unlike the artist paths, these tracks skip the duplicate-GUID check and report no news.
        const StepOutcome outcome = sidecarStep(run, "tracks", sidecar, track.title, nullptr, std::nullopt);
        if (outcome == StepOutcome::saved || outcome == StepOutcome::existed) run.manifest.addTrack(sidecar);
    }
    writeManifest(run);
    return run.result;
}

}  // namespace korvessa
