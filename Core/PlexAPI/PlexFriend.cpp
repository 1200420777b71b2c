/*
 * Decodes a user the account shares its servers with, and the settings shared with them, then
 * picks a display name. Only "id" is required; every other key, including the whole
 * "sharingSettings" object, is optional.
 */
#include "PlexAPI/PlexFriend.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexFriend::SharingSettings PlexFriend::SharingSettings::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .allowSync = optional<bool>(value, "allowSync"),
        .allowCameraUpload = optional<bool>(value, "allowCameraUpload"),
        .allowChannels = optional<bool>(value, "allowChannels"),
        .allowSubtitleAdmin = optional<bool>(value, "allowSubtitleAdmin"),
        .allowTuners = lenientCount(value, "allowTuners"),
        .filterMovies = optional<std::string>(value, "filterMovies"),
        .filterTelevision = optional<std::string>(value, "filterTelevision"),
        .filterMusic = optional<std::string>(value, "filterMusic"),
        .filterPhotos = optional<std::string>(value, "filterPhotos"),
        .filterAll = optional<std::string>(value, "filterAll"),
    };
}

PlexFriend PlexFriend::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .id = required<int64_t>(value, "id"),
        .uuid = optional<std::string>(value, "uuid"),
        .username = optional<std::string>(value, "username"),
        .title = optional<std::string>(value, "title"),
        .friendlyName = optional<std::string>(value, "friendlyName"),
        .email = optional<std::string>(value, "email"),
        .thumb = optional<std::string>(value, "thumb"),
        .restricted = optional<bool>(value, "restricted"),
        .home = optional<bool>(value, "home"),
        .status = optional<std::string>(value, "status"),
        .sharingSettings = optional<SharingSettings>(value, "sharingSettings"),
    };
}

// Checks presence, not content, so the first present name wins. Example: with username and
// friendlyName absent and title "Den", the result is "Den"; with all three absent it is "Unknown".
std::string PlexFriend::displayName() const {
    if (username) return *username;
    if (friendlyName) return *friendlyName;
    if (title) return *title;
    return "Unknown";
}

}  // namespace korvessa::PlexAPI
