#pragma once

#include "PlexAPI/PlexDetailedItem.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// A music track, as an album's children or an artist's "allLeaves" give it.
struct PlexTrack {
    std::string ratingKey;
    std::string key;
    std::optional<std::string> parentRatingKey;       // the album
    std::optional<std::string> grandparentRatingKey;  // the artist
    std::string type;
    std::string title;
    std::optional<std::string> guid;
    std::optional<std::string> parentGuid;
    std::optional<std::string> grandparentGuid;
    std::optional<std::string> parentTitle;       // the album's title
    std::optional<std::string> grandparentTitle;  // the artist's name
    std::optional<int64_t> index;                 // track number
    std::optional<int64_t> duration;
    std::optional<double> userRating;
    std::optional<std::vector<PlexDetailedItem::Media>> media;     // key "Media"
    std::optional<std::vector<PlexDetailedItem::Tag>> mood;        // key "Mood"
    std::optional<std::vector<PlexDetailedItem::Tag>> genre;       // key "Genre"
    std::optional<std::vector<PlexDetailedItem::Tag>> collection;  // key "Collection"
    std::optional<std::vector<PlexDetailedItem::Field>> field;     // key "Field"

    [[nodiscard]] static PlexTrack fromJSON(const nlohmann::json& value);

    [[nodiscard]] std::vector<std::string> moodNames() const;
    [[nodiscard]] std::vector<std::string> genreNames() const;
    [[nodiscard]] std::vector<std::string> collectionNames() const;
    [[nodiscard]] std::set<std::string> lockedFieldNames() const;
    [[nodiscard]] std::vector<std::string> filePaths() const;
};

struct TracksContainer {
    struct MediaContainer {
        std::optional<int64_t> size;
        std::optional<std::vector<PlexTrack>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static TracksContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
