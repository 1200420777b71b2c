#pragma once

#include "Jobs/UserArchive/UserConfigSidecar.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvessa {

// The list of the user-settings files of one export.
struct UserConfigManifest {
    struct UserEntry {
        int64_t userId = 0;
        std::string username;
        UserType userType = UserType::shared;
        std::string sidecarFilename;  // "<userId>.user.json"

        bool operator==(const UserEntry&) const = default;
    };
};

// One entry per sidecar, in the given order.
[[nodiscard]] std::vector<UserConfigManifest::UserEntry> userConfigManifestEntries(
    const std::vector<UserConfigSidecar>& sidecars);

}  // namespace korvessa
