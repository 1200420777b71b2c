#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// One item of a playlist, with just enough of its media to find its file.
struct PlaylistMediaItem {
    struct Part {
        std::optional<std::string> file;  // the path as the server sees it

        [[nodiscard]] static Part fromJSON(const nlohmann::json& value);
    };

    struct Media {
        std::optional<std::vector<Part>> part;  // key "Part"

        [[nodiscard]] static Media fromJSON(const nlohmann::json& value);
    };

    std::string ratingKey;
    std::string key;
    std::optional<std::string> guid;
    std::string type;
    std::string title;
    std::optional<std::string> parentTitle;
    std::optional<std::string> grandparentTitle;
    std::optional<int64_t> index;
    std::optional<int64_t> parentIndex;
    std::optional<std::vector<Media>> media;  // key "Media"

    [[nodiscard]] static PlaylistMediaItem fromJSON(const nlohmann::json& value);

    // The file of the first part of the first media entry, when there is one.
    [[nodiscard]] std::optional<std::string> filePath() const;
};

struct PlaylistItemsContainer {
    struct MediaContainer {
        std::optional<int64_t> size;
        std::optional<std::vector<PlaylistMediaItem>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static PlaylistItemsContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
