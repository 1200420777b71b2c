#include "PlexAPI/PlexTrack.h"

#include "PlexAPI/ItemViews.h"
#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexTrack PlexTrack::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .parentRatingKey = object.optional<std::string>("parentRatingKey"),
        .grandparentRatingKey = object.optional<std::string>("grandparentRatingKey"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .guid = object.optional<std::string>("guid"),
        .parentGuid = object.optional<std::string>("parentGuid"),
        .grandparentGuid = object.optional<std::string>("grandparentGuid"),
        .parentTitle = object.optional<std::string>("parentTitle"),
        .grandparentTitle = object.optional<std::string>("grandparentTitle"),
        .index = object.optional<int64_t>("index"),
        .duration = object.optional<int64_t>("duration"),
        .userRating = object.optional<double>("userRating"),
        .media = object.optional<std::vector<PlexDetailedItem::Media>>("Media"),
        .mood = object.optional<std::vector<PlexDetailedItem::Tag>>("Mood"),
        .genre = object.optional<std::vector<PlexDetailedItem::Tag>>("Genre"),
        .collection = object.optional<std::vector<PlexDetailedItem::Tag>>("Collection"),
        .field = object.optional<std::vector<PlexDetailedItem::Field>>("Field"),
    };
}

std::vector<std::string> PlexTrack::moodNames() const {
    return tagNames(mood);
}
std::vector<std::string> PlexTrack::genreNames() const {
    return tagNames(genre);
}
std::vector<std::string> PlexTrack::collectionNames() const {
    return tagNames(collection);
}
std::set<std::string> PlexTrack::lockedFieldNames() const {
    return PlexAPI::lockedFieldNames(field);
}
std::vector<std::string> PlexTrack::filePaths() const {
    return PlexAPI::filePaths(media);
}

TracksContainer::MediaContainer TracksContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .metadata = object.optional<std::vector<PlexTrack>>("Metadata"),
    };
}

TracksContainer TracksContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
