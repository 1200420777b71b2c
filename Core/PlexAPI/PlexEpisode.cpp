/*
 * Decodes episode listings from JSON into PlexEpisode values and exposes a few derived lists.
 * EpisodesContainer::fromJSON reads a required "MediaContainer" object, whose own decoder reads a
 * count and an optional "Metadata" array of PlexEpisode. Each episode reuses PlexDetailedItem's
 * Media, Tag and Field types, so the free name, locked-field and path helpers used for detailed
 * items apply to episodes unchanged.
 */
#include "PlexAPI/PlexEpisode.h"

#include "PlexAPI/ItemViews.h"
#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

// ratingKey, key, type and title are read with required; all other keys are read with optional, so
// a missing "index" or "Media" leaves that member empty rather than set to 0 or to an empty
// vector.
PlexEpisode PlexEpisode::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Designated initializers must follow the member order declared in PlexEpisode.h, which is why
    // this list mirrors the header. Keys for child lists are capitalized ("Media", "Director")
    // while scalar keys are camelCase.
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .parentRatingKey = optional<std::string>(value, "parentRatingKey"),
        .grandparentRatingKey = optional<std::string>(value, "grandparentRatingKey"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .grandparentTitle = optional<std::string>(value, "grandparentTitle"),
        .parentTitle = optional<std::string>(value, "parentTitle"),
        .contentRating = optional<std::string>(value, "contentRating"),
        .summary = optional<std::string>(value, "summary"),
        .index = optional<int64_t>(value, "index"),
        .parentIndex = optional<int64_t>(value, "parentIndex"),
        .year = optional<int64_t>(value, "year"),
        .thumb = optional<std::string>(value, "thumb"),
        .art = optional<std::string>(value, "art"),
        .duration = optional<int64_t>(value, "duration"),
        .originallyAvailableAt = optional<std::string>(value, "originallyAvailableAt"),
        .addedAt = optional<int64_t>(value, "addedAt"),
        .updatedAt = optional<int64_t>(value, "updatedAt"),
        .media = optional<std::vector<PlexDetailedItem::Media>>(value, "Media"),
        .director = optional<std::vector<PlexDetailedItem::Tag>>(value, "Director"),
        .writer = optional<std::vector<PlexDetailedItem::Tag>>(value, "Writer"),
        .field = optional<std::vector<PlexDetailedItem::Field>>(value, "Field"),
    };
}

// Each helper receives the member as stored; an absent list is passed through as absent, not
// replaced with an empty one.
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

// size is stored as sent; nothing here checks it against the length of metadata.
EpisodesContainer::MediaContainer EpisodesContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .size = optional<int64_t>(value, "size"),
        .metadata = optional<std::vector<PlexEpisode>>(value, "Metadata"),
    };
}

// Unlike the lists inside it, the container itself is read with required.
EpisodesContainer EpisodesContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
