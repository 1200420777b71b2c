#pragma once

#include "Foundation/Date.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

// "snapshot_stats.json" of one server, in the folder named after it inside the data folder:
// per library, how many items the server had and how many sidecars the snapshot holds. A
// cache for the home screen: a missing or damaged file reads as empty and nothing fails on it.
struct SnapshotStats {
    struct LibraryStats {
        std::string id;  // the library's section key
        std::string name;
        std::string type;  // "movie", "show", "artist", "photo"; "playlist" for the reserved entry
        int64_t topLevelCount = 0;
        int64_t subItemCount = 0;  // may be negative, as its writer counted it
        int64_t sidecarCount = 0;
        Date updatedAt;

        bool operator==(const LibraryStats&) const = default;

        // How many sidecars the library should have for this many items on the server.
        [[nodiscard]] int64_t expectedCount(int64_t serverCount) const;
    };

    // A library as the server lists it now.
    struct LibraryIdentity {
        std::string id;
        std::string name;
        std::string type;
    };

    // The earliest date there is; the file writes it as -63114076800 seconds, as it always has.
    static constexpr Date kDistantPast = Date::min();
    // The entry the playlist export keeps; never removed by syncLibraries.
    static constexpr std::string_view kPlaylistsId = "playlists";

    std::vector<LibraryStats> libraries;
    Date updatedAt = kDistantPast;
    std::optional<Date> lastFullSnapshotAt;
    std::optional<Date> lastIncrementalSnapshotAt;

    bool operator==(const SnapshotStats&) const = default;

    // The server's statistics; the empty statistics when the file is missing, unreadable or
    // not valid, or when the server identifier is no plain name.
    [[nodiscard]] static SnapshotStats load(const std::string& serverId);
    // Replaces the server's file whole; every failure is swallowed (the file is a cache).
    void save(const std::string& serverId) const;
    // Removes the server's file; a missing file or a failure is ignored.
    static void deleteFile(const std::string& serverId);
    // <data folder>/<server>/snapshot_stats.json; absent for an identifier that is no plain name.
    [[nodiscard]] static std::optional<std::filesystem::path> fileURL(const std::string& serverId);

    // Sets both counts of the first entry with the id and stamps it and the whole; does
    // nothing when no entry has the id.
    void updateCounts(const std::string& libraryId, int64_t topLevelCount, int64_t subItemCount);
    // Renames kept entries, appends new ones with zero counts, drops entries of libraries
    // that are gone (except the playlists entry).
    void syncLibraries(const std::vector<LibraryIdentity>& current);
    // The share of expected sidecars that exist, from 0 to 1 in steps of 0.01 (rounded down).
    [[nodiscard]] double coverage(const std::map<std::string, int64_t>& serverCounts) const;

    [[nodiscard]] std::string encoded() const;
    // Absent when the text is not valid statistics.
    [[nodiscard]] static std::optional<SnapshotStats> decode(std::string_view text);
};

}  // namespace korvessa
