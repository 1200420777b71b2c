#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// A music album, as an artist's children or a section's type-9 listing give it.
struct PlexAlbum {
    std::string ratingKey;
    std::string key;
    std::optional<std::string> parentRatingKey;  // the artist
    std::string type;
    std::string title;
    std::optional<std::string> guid;
    std::optional<std::string> parentTitle;  // the artist's name
    std::optional<int64_t> year;
    std::optional<std::string> summary;
    std::optional<std::string> thumb;
    std::optional<int64_t> addedAt;
    std::optional<double> userRating;
    std::optional<int64_t> leafCount;  // number of tracks

    [[nodiscard]] static PlexAlbum fromJSON(const nlohmann::json& value);
};

struct AlbumsContainer {
    struct MediaContainer {
        std::optional<int64_t> size;
        std::optional<std::vector<PlexAlbum>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static AlbumsContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
