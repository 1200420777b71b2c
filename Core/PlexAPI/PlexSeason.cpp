#include "PlexAPI/PlexSeason.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexSeason PlexSeason::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .parentRatingKey = object.optional<std::string>("parentRatingKey"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .index = object.required<int64_t>("index"),
        .leafCount = object.optional<int64_t>("leafCount"),
        .thumb = object.optional<std::string>("thumb"),
        .art = object.optional<std::string>("art"),
        .field = object.optional<std::vector<PlexDetailedItem::Field>>("Field"),
    };
}

SeasonsContainer::MediaContainer SeasonsContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .metadata = object.optional<std::vector<PlexSeason>>("Metadata"),
    };
}

SeasonsContainer SeasonsContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
