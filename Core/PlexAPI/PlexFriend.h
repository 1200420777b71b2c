#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace korvessa::PlexAPI {

// A user with whom the account shares its servers.
struct PlexFriend {
    // What the user may do on the account's servers.
    struct SharingSettings {
        std::optional<bool> allowSync;
        std::optional<bool> allowCameraUpload;
        std::optional<bool> allowChannels;
        std::optional<bool> allowSubtitleAdmin;
        std::optional<int64_t> allowTuners;  // lenient: an integer, or a Boolean as 1 or 0
        std::optional<std::string> filterMovies;
        std::optional<std::string> filterTelevision;
        std::optional<std::string> filterMusic;
        std::optional<std::string> filterPhotos;
        std::optional<std::string> filterAll;

        bool operator==(const SharingSettings&) const = default;

        [[nodiscard]] static SharingSettings fromJSON(const nlohmann::json& value);
    };

    int64_t id = 0;
    std::optional<std::string> uuid;
    std::optional<std::string> username;
    std::optional<std::string> title;
    std::optional<std::string> friendlyName;
    std::optional<std::string> email;
    std::optional<std::string> thumb;
    std::optional<bool> restricted;
    std::optional<bool> home;
    std::optional<std::string> status;
    std::optional<SharingSettings> sharingSettings;

    bool operator==(const PlexFriend&) const = default;

    [[nodiscard]] static PlexFriend fromJSON(const nlohmann::json& value);

    // The user's name as the system shows it: username, else friendlyName, else title, else
    // "Unknown"; an empty but present text counts.
    [[nodiscard]] std::string displayName() const;
};

}  // namespace korvessa::PlexAPI
