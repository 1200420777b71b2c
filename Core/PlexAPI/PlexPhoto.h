#pragma once

#include "PlexAPI/PlexDetailedItem.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// One photo of an album.
struct PlexPhoto {
    std::string ratingKey;
    std::string key;
    std::optional<std::string> guid;
    std::string type;
    std::string title;
    std::optional<std::string> titleSort;
    std::optional<std::string> summary;
    std::optional<std::string> originallyAvailableAt;
    std::optional<int64_t> year;
    std::optional<double> userRating;
    std::optional<std::string> thumb;
    std::optional<int64_t> addedAt;
    std::optional<int64_t> updatedAt;
    std::optional<std::vector<PlexDetailedItem::Media>> media;  // key "Media"
    std::optional<std::vector<PlexDetailedItem::Tag>> tag;      // key "Tag"
    std::optional<std::vector<PlexDetailedItem::Tag>> autoTag;  // key "autotag", all lower case
    std::optional<std::vector<PlexDetailedItem::Field>> field;  // key "Field"

    [[nodiscard]] static PlexPhoto fromJSON(const nlohmann::json& value);

    [[nodiscard]] std::vector<std::string> filePaths() const;
    [[nodiscard]] std::set<std::string> lockedFieldNames() const;
    [[nodiscard]] std::vector<std::string> tagNames() const;
    [[nodiscard]] std::vector<std::string> autoTagNames() const;
    // Whether the photo carries metadata of its own: a title other than its file's name, a
    // summary, a date, a rating above 0 or tags. Only such photos are worth a snapshot.
    [[nodiscard]] bool hasCustomMetadata() const;
};

struct PhotosContainer {
    struct MediaContainer {
        std::optional<int64_t> size;
        std::optional<int64_t> totalSize;
        std::optional<int64_t> offset;
        std::optional<std::vector<PlexPhoto>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static PhotosContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
