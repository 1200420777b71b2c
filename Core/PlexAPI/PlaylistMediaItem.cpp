#include "PlexAPI/PlaylistMediaItem.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlaylistMediaItem::Part PlaylistMediaItem::Part::decode(const JSONObject& object) {
    return {.file = object.optional<std::string>("file")};
}

PlaylistMediaItem::Media PlaylistMediaItem::Media::decode(const JSONObject& object) {
    return {.part = object.optional<std::vector<Part>>("Part")};
}

PlaylistMediaItem PlaylistMediaItem::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .guid = object.optional<std::string>("guid"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .parentTitle = object.optional<std::string>("parentTitle"),
        .grandparentTitle = object.optional<std::string>("grandparentTitle"),
        .index = object.optional<int64_t>("index"),
        .parentIndex = object.optional<int64_t>("parentIndex"),
        .media = object.optional<std::vector<Media>>("Media"),
    };
}

std::optional<std::string> PlaylistMediaItem::filePath() const {
    if (!media || media->empty()) return std::nullopt;
    const Media& first = media->front();
    if (!first.part || first.part->empty()) return std::nullopt;
    return first.part->front().file;
}

PlaylistItemsContainer::MediaContainer PlaylistItemsContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .metadata = object.optional<std::vector<PlaylistMediaItem>>("Metadata"),
    };
}

PlaylistItemsContainer PlaylistItemsContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
