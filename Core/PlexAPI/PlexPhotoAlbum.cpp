/*
 * Decodes a photo section's album listing from JSON. The outer fromJSON requires a
 * "MediaContainer" object and decodes it into its paging counts and an optional "Metadata" array,
 * each entry of which becomes a PlexPhotoAlbum through its own fromJSON.
 */
#include "PlexAPI/PlexPhotoAlbum.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

// A missing "ratingKey", "key", "type" or "title" makes decoding fail, while absent optional keys
// such as "guid" or "index" just leave their fields empty.
PlexPhotoAlbum PlexPhotoAlbum::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .guid = optional<std::string>(value, "guid"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .summary = optional<std::string>(value, "summary"),
        .index = optional<int64_t>(value, "index"),
        .addedAt = optional<int64_t>(value, "addedAt"),
        .updatedAt = optional<int64_t>(value, "updatedAt"),
    };
}

PhotoAlbumsContainer::MediaContainer PhotoAlbumsContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .size = optional<int64_t>(value, "size"),
        .totalSize = optional<int64_t>(value, "totalSize"),
        .offset = optional<int64_t>(value, "offset"),
        .metadata = optional<std::vector<PlexPhotoAlbum>>(value, "Metadata"),
    };
}

// An absent "Metadata" key is not an error: the container still decodes, with its metadata holding
// no value.
PhotoAlbumsContainer PhotoAlbumsContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
