/*
 * Decodes a show's season listing from JSON. The outer fromJSON requires a "MediaContainer"
 * object, and that object's optional "Metadata" array decodes into PlexSeason entries, each
 * keeping its locked-field list from "Field".
 */
#include "PlexAPI/PlexSeason.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

// Unlike the album and track decoders, this one requires "index", so a season entry without a
// number makes its decoding fail.
PlexSeason PlexSeason::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .parentRatingKey = optional<std::string>(value, "parentRatingKey"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .index = required<int64_t>(value, "index"),
        .leafCount = optional<int64_t>(value, "leafCount"),
        .thumb = optional<std::string>(value, "thumb"),
        .art = optional<std::string>(value, "art"),
        .field = optional<std::vector<PlexDetailedItem::Field>>(value, "Field"),
    };
}

SeasonsContainer::MediaContainer SeasonsContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .size = optional<int64_t>(value, "size"),
        .metadata = optional<std::vector<PlexSeason>>(value, "Metadata"),
    };
}

SeasonsContainer SeasonsContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
