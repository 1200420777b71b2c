/*
 * Decodes playlist JSON for two replies: the playlist listing and the answer to creating a
 * playlist. Each outer fromJSON requires a "MediaContainer" object and hands it to the nested
 * MediaContainer::fromJSON. That decoder reads an optional "Metadata" array and decodes each of
 * its entries through their own fromJSON.
 */
#include "PlexAPI/PlexPlaylist.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

// Only "ratingKey" and "title" are required. Every other key may be absent, including "key" and
// "type", which the album and season decoders require.
PlexPlaylist PlexPlaylist::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = optional<std::string>(value, "key"),
        .guid = optional<std::string>(value, "guid"),
        .type = optional<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .summary = optional<std::string>(value, "summary"),
        .smart = optional<bool>(value, "smart"),
        .playlistType = optional<std::string>(value, "playlistType"),
        .composite = optional<std::string>(value, "composite"),
        .duration = optional<int64_t>(value, "duration"),
        .leafCount = optional<int64_t>(value, "leafCount"),
        .addedAt = optional<int64_t>(value, "addedAt"),
        .updatedAt = optional<int64_t>(value, "updatedAt"),
    };
}

// Reads only "size" and "Metadata"; paging keys such as "offset" are not decoded for playlists.
PlaylistsContainer::MediaContainer PlaylistsContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .size = optional<int64_t>(value, "size"),
        .metadata = optional<std::vector<PlexPlaylist>>(value, "Metadata"),
    };
}

PlaylistsContainer PlaylistsContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

// Reads only the rating key of the created playlist.
CreatePlaylistResponse::PlaylistMetadata CreatePlaylistResponse::PlaylistMetadata::fromJSON(
    const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.ratingKey = required<std::string>(value, "ratingKey")};
}

// "Metadata" may be missing, so a caller looking for the new rating key must check that the array
// is present and non-empty before taking its first entry.
CreatePlaylistResponse::MediaContainer CreatePlaylistResponse::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.metadata = optional<std::vector<PlaylistMetadata>>(value, "Metadata")};
}

CreatePlaylistResponse CreatePlaylistResponse::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
