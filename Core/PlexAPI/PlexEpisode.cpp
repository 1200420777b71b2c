#include "PlexAPI/PlexEpisode.h"

#include "PlexAPI/ItemViews.h"
#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexEpisode PlexEpisode::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .parentRatingKey = object.optional<std::string>("parentRatingKey"),
        .grandparentRatingKey = object.optional<std::string>("grandparentRatingKey"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .grandparentTitle = object.optional<std::string>("grandparentTitle"),
        .parentTitle = object.optional<std::string>("parentTitle"),
        .contentRating = object.optional<std::string>("contentRating"),
        .summary = object.optional<std::string>("summary"),
        .index = object.optional<int64_t>("index"),
        .parentIndex = object.optional<int64_t>("parentIndex"),
        .year = object.optional<int64_t>("year"),
        .thumb = object.optional<std::string>("thumb"),
        .art = object.optional<std::string>("art"),
        .duration = object.optional<int64_t>("duration"),
        .originallyAvailableAt = object.optional<std::string>("originallyAvailableAt"),
        .addedAt = object.optional<int64_t>("addedAt"),
        .updatedAt = object.optional<int64_t>("updatedAt"),
        .media = object.optional<std::vector<PlexDetailedItem::Media>>("Media"),
        .director = object.optional<std::vector<PlexDetailedItem::Tag>>("Director"),
        .writer = object.optional<std::vector<PlexDetailedItem::Tag>>("Writer"),
        .field = object.optional<std::vector<PlexDetailedItem::Field>>("Field"),
    };
}

std::vector<std::string> PlexEpisode::directorNames() const {
    return tagNames(director);
}
std::vector<std::string> PlexEpisode::writerNames() const {
    return tagNames(writer);
}
std::set<std::string> PlexEpisode::lockedFieldNames() const {
    return PlexAPI::lockedFieldNames(field);
}
std::vector<std::string> PlexEpisode::filePaths() const {
    return PlexAPI::filePaths(media);
}

EpisodesContainer::MediaContainer EpisodesContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .metadata = object.optional<std::vector<PlexEpisode>>("Metadata"),
    };
}

EpisodesContainer EpisodesContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
