/*
 * Builds the manifest entries of a user-settings export, one per sidecar, copying who the user is
 * and naming the file after the user id, as in "42.user.json".
 */
#include "Jobs/UserArchive/UserConfigManifest.h"

namespace korvessa {

std::vector<UserConfigManifest::UserEntry> userConfigManifestEntries(const std::vector<UserConfigSidecar>& sidecars) {
    std::vector<UserConfigManifest::UserEntry> entries;
    entries.reserve(sidecars.size());
    for (const UserConfigSidecar& sidecar : sidecars) {
        entries.push_back(
            {sidecar.userId, sidecar.username, sidecar.userType, std::to_string(sidecar.userId) + ".user.json"});
    }
    return entries;
}

}  // namespace korvessa
