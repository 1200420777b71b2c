#pragma once

#include "Foundation/Date.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// "server.json": which server wrote into a library root, under which name, when, and which
// of its library locations it covered. One per server, in <root>/.korvesa/<machine identifier>/.
struct ServerManifest {
    std::string machineIdentifier;
    std::string serverName;
    Date lastUpdated;
    std::optional<std::vector<std::string>> libraryLocations;

    bool operator==(const ServerManifest&) const = default;

    // Refreshes the manifest of `folder` (which the caller has created), merging the given
    // locations into those already recorded for the same machine, or starts a new one.
    // Throws UnsafeNameError for a machine identifier that is not one plain name (nothing is
    // written) and std::filesystem::filesystem_error when the file cannot be written.
    static void update(const std::filesystem::path& folder, const std::string& machineIdentifier,
                       const std::string& serverName,
                       const std::optional<std::vector<std::string>>& libraryLocations);

    // The name stored in the root's manifest of this machine when it differs from the
    // current one; absent when there is no readable manifest of this machine.
    [[nodiscard]] static std::optional<std::string> previousServerName(const std::string& libraryRoot,
                                                                       const std::string& machineIdentifier,
                                                                       const std::string& serverName);

    // Absent when the file is missing or is not a valid manifest.
    [[nodiscard]] static std::optional<ServerManifest> read(const std::filesystem::path& file);
    [[nodiscard]] std::string encoded() const;
};

}  // namespace korvessa
