/*
 * Decodes music tracks and their listing container from JSON, and derives name lists from a
 * decoded track. The accessors hand the optional tag, field and media arrays to shared helpers
 * from ItemViews. Decoding here therefore only has to keep those arrays as sent.
 */
#include "PlexAPI/PlexTrack.h"

#include "PlexAPI/ItemViews.h"
#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

// Tag arrays are read under the capitalised keys "Mood", "Genre" and "Collection". A missing key
// leaves its field empty, and the name accessors below receive it that way.
PlexTrack PlexTrack::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .parentRatingKey = optional<std::string>(value, "parentRatingKey"),
        .grandparentRatingKey = optional<std::string>(value, "grandparentRatingKey"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .guid = optional<std::string>(value, "guid"),
        .parentGuid = optional<std::string>(value, "parentGuid"),
        .grandparentGuid = optional<std::string>(value, "grandparentGuid"),
        .parentTitle = optional<std::string>(value, "parentTitle"),
        .grandparentTitle = optional<std::string>(value, "grandparentTitle"),
        .index = optional<int64_t>(value, "index"),
        .duration = optional<int64_t>(value, "duration"),
        .userRating = optional<double>(value, "userRating"),
        .media = optional<std::vector<PlexDetailedItem::Media>>(value, "Media"),
        .mood = optional<std::vector<PlexDetailedItem::Tag>>(value, "Mood"),
        .genre = optional<std::vector<PlexDetailedItem::Tag>>(value, "Genre"),
        .collection = optional<std::vector<PlexDetailedItem::Tag>>(value, "Collection"),
        .field = optional<std::vector<PlexDetailedItem::Field>>(value, "Field"),
    };
}

// The unqualified tagNames finds the namespace helper that takes an optional tag array, because
// PlexTrack has no member of that name.
std::vector<std::string> PlexTrack::moodNames() const {
    return tagNames(mood);
}
std::vector<std::string> PlexTrack::genreNames() const {
    return tagNames(genre);
}
std::vector<std::string> PlexTrack::collectionNames() const {
    return tagNames(collection);
}
// Qualified with PlexAPI:: because the member of the same name would otherwise hide the helper
// inside this body.
std::set<std::string> PlexTrack::lockedFieldNames() const {
    return PlexAPI::lockedFieldNames(field);
}
// Qualified for the same reason: the member filePaths would hide the helper.
std::vector<std::string> PlexTrack::filePaths() const {
    return PlexAPI::filePaths(media);
}

// Reads only "size" and "Metadata", both optional.
TracksContainer::MediaContainer TracksContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .size = optional<int64_t>(value, "size"),
        .metadata = optional<std::vector<PlexTrack>>(value, "Metadata"),
    };
}

TracksContainer TracksContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
