#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvessa {

// One artist, album or track snapshot file that the sidecar clean-up examined.
struct MusicScanResult {
    std::filesystem::path url;
    std::string title;  // as read from the snapshot
    // The title the job's log shows; an album's is "<artist> - <album>", with "Unknown" for a
    // missing artist.
    std::string displayTitle;
    std::string kind;                  // "artist", "album" or "track"
    bool isStale = false;              // the item is no longer on the server
    std::optional<std::string> error;  // why the file could not be read

    bool operator==(const MusicScanResult&) const = default;
};

}  // namespace korvessa
