#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace korvessa {

// One show, season or episode snapshot file that the sidecar clean-up examined.
struct ShowScanResult {
    std::filesystem::path url;
    std::string title;  // as read from the snapshot
    std::string kind;   // "show", "season" or "episode"
    // The show's folder name for a season or episode (two or three folders above the file);
    // empty for a show.
    std::string parentDir;
    bool isStale = false;              // the item is no longer on the server
    std::optional<std::string> error;  // why the file could not be read

    bool operator==(const ShowScanResult&) const = default;
};

}  // namespace korvessa
