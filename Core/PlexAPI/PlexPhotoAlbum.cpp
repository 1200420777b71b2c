#include "PlexAPI/PlexPhotoAlbum.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexPhotoAlbum PlexPhotoAlbum::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .guid = object.optional<std::string>("guid"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .summary = object.optional<std::string>("summary"),
        .index = object.optional<int64_t>("index"),
        .addedAt = object.optional<int64_t>("addedAt"),
        .updatedAt = object.optional<int64_t>("updatedAt"),
    };
}

PhotoAlbumsContainer::MediaContainer PhotoAlbumsContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .totalSize = object.optional<int64_t>("totalSize"),
        .offset = object.optional<int64_t>("offset"),
        .metadata = object.optional<std::vector<PlexPhotoAlbum>>("Metadata"),
    };
}

PhotoAlbumsContainer PhotoAlbumsContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
