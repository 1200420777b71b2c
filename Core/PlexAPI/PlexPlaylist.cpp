#include "PlexAPI/PlexPlaylist.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexPlaylist PlexPlaylist::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.optional<std::string>("key"),
        .guid = object.optional<std::string>("guid"),
        .type = object.optional<std::string>("type"),
        .title = object.required<std::string>("title"),
        .summary = object.optional<std::string>("summary"),
        .smart = object.optional<bool>("smart"),
        .playlistType = object.optional<std::string>("playlistType"),
        .composite = object.optional<std::string>("composite"),
        .duration = object.optional<int64_t>("duration"),
        .leafCount = object.optional<int64_t>("leafCount"),
        .addedAt = object.optional<int64_t>("addedAt"),
        .updatedAt = object.optional<int64_t>("updatedAt"),
    };
}

PlaylistsContainer::MediaContainer PlaylistsContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .metadata = object.optional<std::vector<PlexPlaylist>>("Metadata"),
    };
}

PlaylistsContainer PlaylistsContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

CreatePlaylistResponse::PlaylistMetadata CreatePlaylistResponse::PlaylistMetadata::decode(const JSONObject& object) {
    return {.ratingKey = object.required<std::string>("ratingKey")};
}

CreatePlaylistResponse::MediaContainer CreatePlaylistResponse::MediaContainer::decode(const JSONObject& object) {
    return {.metadata = object.optional<std::vector<PlaylistMetadata>>("Metadata")};
}

CreatePlaylistResponse CreatePlaylistResponse::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
