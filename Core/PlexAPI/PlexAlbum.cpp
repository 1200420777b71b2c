/*
 * Decodes an album listing from the server's JSON. AlbumsContainer reads the required
 * "MediaContainer", and its optional "Metadata" array gives the PlexAlbum records. Each decoder
 * first checks its value with requireObject.
 */
#include "PlexAPI/PlexAlbum.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexAlbum PlexAlbum::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Only ratingKey, key, type and title are read with required; every other album key is
    // optional and stays absent when the server leaves it out.
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .parentRatingKey = optional<std::string>(value, "parentRatingKey"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .guid = optional<std::string>(value, "guid"),
        .parentTitle = optional<std::string>(value, "parentTitle"),
        .year = optional<int64_t>(value, "year"),
        .summary = optional<std::string>(value, "summary"),
        .thumb = optional<std::string>(value, "thumb"),
        .addedAt = optional<int64_t>(value, "addedAt"),
        .userRating = optional<double>(value, "userRating"),
        .leafCount = optional<int64_t>(value, "leafCount"),
    };
}

AlbumsContainer::MediaContainer AlbumsContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // size is taken as the server states it and is not checked against the number of Metadata
    // entries.
    return {
        .size = optional<int64_t>(value, "size"),
        .metadata = optional<std::vector<PlexAlbum>>(value, "Metadata"),
    };
}

AlbumsContainer AlbumsContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
