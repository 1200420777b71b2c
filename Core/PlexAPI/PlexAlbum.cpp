#include "PlexAPI/PlexAlbum.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexAlbum PlexAlbum::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .parentRatingKey = object.optional<std::string>("parentRatingKey"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .guid = object.optional<std::string>("guid"),
        .parentTitle = object.optional<std::string>("parentTitle"),
        .year = object.optional<int64_t>("year"),
        .summary = object.optional<std::string>("summary"),
        .thumb = object.optional<std::string>("thumb"),
        .addedAt = object.optional<int64_t>("addedAt"),
        .userRating = object.optional<double>("userRating"),
        .leafCount = object.optional<int64_t>("leafCount"),
    };
}

AlbumsContainer::MediaContainer AlbumsContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .metadata = object.optional<std::vector<PlexAlbum>>("Metadata"),
    };
}

AlbumsContainer AlbumsContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
