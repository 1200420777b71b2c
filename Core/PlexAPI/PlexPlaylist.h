#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// One playlist as "/playlists" lists it, smart playlists included.
struct PlexPlaylist {
    std::string ratingKey;
    std::optional<std::string> key;
    std::optional<std::string> guid;
    std::optional<std::string> type;
    std::string title;
    std::optional<std::string> summary;
    std::optional<bool> smart;
    std::optional<std::string> playlistType;  // "video", "audio", "photo"
    std::optional<std::string> composite;
    std::optional<int64_t> duration;
    std::optional<int64_t> leafCount;
    std::optional<int64_t> addedAt;
    std::optional<int64_t> updatedAt;

    [[nodiscard]] static PlexPlaylist fromJSON(const nlohmann::json& value);
};

struct PlaylistsContainer {
    struct MediaContainer {
        std::optional<int64_t> size;
        std::optional<std::vector<PlexPlaylist>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static PlaylistsContainer fromJSON(const nlohmann::json& value);
};

// The answer to creating a playlist: the new playlist's rating key comes first in "Metadata".
struct CreatePlaylistResponse {
    struct PlaylistMetadata {
        std::string ratingKey;

        [[nodiscard]] static PlaylistMetadata fromJSON(const nlohmann::json& value);
    };

    struct MediaContainer {
        std::optional<std::vector<PlaylistMetadata>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static CreatePlaylistResponse fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
