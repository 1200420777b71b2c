#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// One entry of a photo section's listing; `key` is the path of its contents, fetched as given.
struct PlexPhotoAlbum {
    std::string ratingKey;
    std::string key;
    std::optional<std::string> guid;
    std::string type;
    std::string title;
    std::optional<std::string> summary;
    std::optional<int64_t> index;
    std::optional<int64_t> addedAt;
    std::optional<int64_t> updatedAt;

    [[nodiscard]] static PlexPhotoAlbum fromJSON(const nlohmann::json& value);
};

struct PhotoAlbumsContainer {
    struct MediaContainer {
        std::optional<int64_t> size;
        std::optional<int64_t> totalSize;
        std::optional<int64_t> offset;
        std::optional<std::vector<PlexPhotoAlbum>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static PhotoAlbumsContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
