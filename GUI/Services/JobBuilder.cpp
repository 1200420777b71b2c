/*
 * Builds library-job configurations from a screen's choices and counts snapshot steps.
 * quickActionJob starts from configuration(), adds the selected libraries and filters, then wraps
 * the result in a new Job. The playlist-type text conversion runs in both directions here: toRaw
 * for writing, fromRaw as its reverse.
 */
#include "Services/JobBuilder.h"

#include <algorithm>

namespace korvessa::gui::JobBuilder {

std::string_view toRaw(PlaylistType type) noexcept {
    switch (type) {
        case PlaylistType::video: return "video";
        case PlaylistType::audio: return "audio";
        case PlaylistType::photo: return "photo";
    }
    // Reached only for a value outside the three enumerators; such a value reads as "video".
    return "video";
}

LibraryJobConfiguration configuration(const SnapshotOptions& options) {
    LibraryJobConfiguration result;
    result.serverName = options.serverName;
    result.serverMachineId = options.machineIdentifier;
    result.fromServerMachineId = options.fromMachineIdentifier;
    result.fromServerName = options.fromServerName;
    // These three are fixed here whatever the options say: no user creation, only the chosen
    // libraries, and a limit of 0.
    result.createUsers = false;
    result.dryRun = options.dryRun;
    result.allLibraries = false;
    result.limit = 0;
    result.overwrite = options.overwrite;
    result.reportToQuillory = options.reportToQuillory;
    result.scanPath = options.scanPath;
    result.recreateLibraryPaths = options.recreateLibraryPaths;
    result.fullScan = options.fullScan;
    return result;
}

std::shared_ptr<Job> quickActionJob(JobType type, const SnapshotOptions& options) {
    LibraryJobConfiguration result = configuration(options);
    for (const LibraryInfo& library : options.selectedLibraries) result.selectedLibraryIds.insert(library.key);
    // A library name is set only for a single selection; with two or more it stays unset.
    if (options.selectedLibraries.size() == 1) result.libraryName = options.selectedLibraries.front().name;
    if (options.titleFilter) result.titleFilter = options.titleFilter;
    // A filter counts only with its record: a flag alone would narrow to nothing.
    if (options.filterToItem && options.selectedItem) {
        result.filterToItem = true;
        result.selectedItem = options.selectedItem;
    }
    if (options.filterToCollection && options.selectedCollection) {
        result.filterToCollection = true;
        result.selectedCollection = options.selectedCollection;
    }
    // Playlist refreshes cover every library. The type is pinned only when the selection maps to
    // one type: movie plus show gives video alone and sets "video", while movie plus artist gives
    // video and audio and leaves it unset.
    if (type == JobType::refreshPlaylists) {
        result.allLibraries = true;
        if (const std::vector<PlaylistType> types = playlistTypes(options.selectedLibraries); types.size() == 1) {
            result.playlistType = std::string(toRaw(types.front()));
        }
    }
    // Runs after the refresh branch, so a chosen playlist's own type overrides the one set there.
    if (options.filterToPlaylist && options.selectedPlaylist) {
        result.filterToPlaylist = true;
        result.selectedPlaylist = options.selectedPlaylist;
        result.playlistType = options.selectedPlaylist->playlistType;
    }
    return std::make_shared<Job>(type, std::move(result));
}

std::vector<PlaylistType> playlistTypes(const std::vector<LibraryInfo>& libraries) {
    // Artist libraries hold audio playlists, photo libraries hold photo ones, and every other kind
    // holds video.
    const auto playlistType = [](LibraryInfo::LibraryType type) {
        switch (type) {
            case LibraryInfo::LibraryType::artist: return PlaylistType::audio;
            case LibraryInfo::LibraryType::photo: return PlaylistType::photo;
            case LibraryInfo::LibraryType::movie:
            case LibraryInfo::LibraryType::show:
            case LibraryInfo::LibraryType::other: return PlaylistType::video;
        }
        return PlaylistType::video;
    };
    std::vector<PlaylistType> result;
    // Walking kAllPlaylistTypes rather than the libraries keeps the result free of duplicates and
    // in video, audio, photo order.
    for (const PlaylistType type : kAllPlaylistTypes) {
        const bool present = std::any_of(libraries.begin(), libraries.end(), [&](const LibraryInfo& library) {
            return playlistType(library.type) == type;
        });
        if (present) result.push_back(type);
    }
    return result;
}

std::int64_t stepCount(const std::vector<LibraryInfo>& libraries, SnapshotScope scope) {
    // Example: movie, show and artist libraries with items and playlists in scope give 3 for items
    // plus 2 playlist types (video, audio), so 5 steps; an empty library list gives 0.
    const auto perLibrary = static_cast<std::int64_t>(libraries.size());
    std::int64_t steps = 0;
    if (scope.contains(SnapshotScope::items)) steps += perLibrary;
    if (scope.contains(SnapshotScope::collections)) steps += perLibrary;
    if (scope.contains(SnapshotScope::playlists)) steps += static_cast<std::int64_t>(playlistTypes(libraries).size());
    if (scope.contains(SnapshotScope::settings)) steps += perLibrary;
    return steps;
}

}  // namespace korvessa::gui::JobBuilder

namespace korvessa {

template <>
std::optional<gui::JobBuilder::PlaylistType> fromRaw<gui::JobBuilder::PlaylistType>(std::string_view text) {
    for (const gui::JobBuilder::PlaylistType type : gui::JobBuilder::kAllPlaylistTypes) {
        if (gui::JobBuilder::toRaw(type) == text) return type;
    }
    return std::nullopt;
}

}  // namespace korvessa
