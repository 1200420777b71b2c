/*
 * Decodes a playlist's item listing from the server's JSON and finds each item's file.
 * PlaylistItemsContainer reads the required "MediaContainer", whose optional "Metadata" array
 * holds PlaylistMediaItem records, each with optional Media entries and their Part entries. Every
 * decoder checks its value with requireObject before reading any key.
 */
#include "PlexAPI/PlaylistMediaItem.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlaylistMediaItem::Part PlaylistMediaItem::Part::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // A part keeps only its "file" text; no other key of a part is read.
    return {.file = optional<std::string>(value, "file")};
}

PlaylistMediaItem::Media PlaylistMediaItem::Media::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.part = optional<std::vector<Part>>(value, "Part")};
}

PlaylistMediaItem PlaylistMediaItem::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Only ratingKey, key, type and title are read with required; the other keys are optional.
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .guid = optional<std::string>(value, "guid"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .parentTitle = optional<std::string>(value, "parentTitle"),
        .grandparentTitle = optional<std::string>(value, "grandparentTitle"),
        .index = optional<int64_t>(value, "index"),
        .parentIndex = optional<int64_t>(value, "parentIndex"),
        .media = optional<std::vector<Media>>(value, "Media"),
    };
}

std::optional<std::string> PlaylistMediaItem::filePath() const {
    // An absent or empty Media list gives nullopt, not an error: "Media": [] yields nullopt.
    if (!media || media->empty()) return std::nullopt;
    const Media& first = media->front();
    // Only the first media entry is looked at. If it has no parts, later media entries are not
    // tried, so the result is nullopt even when a second entry has a file.
    if (!first.part || first.part->empty()) return std::nullopt;
    // The first part may still lack "file", which also yields nullopt.
    return first.part->front().file;
}

PlaylistItemsContainer::MediaContainer PlaylistItemsContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .size = optional<int64_t>(value, "size"),
        .metadata = optional<std::vector<PlaylistMediaItem>>(value, "Metadata"),
    };
}

PlaylistItemsContainer PlaylistItemsContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
