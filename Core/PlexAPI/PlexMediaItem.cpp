/*
 * Decodes item listings and picks a preferred external identifier for an item. ItemsContainer
 * reads a required "MediaContainer", whose decoder reads paging counts and an optional "Metadata"
 * array of PlexMediaItem. Each item in turn may carry a "Guid" array of ExternalGuidRef, which
 * preferredExternalGuid walks by scheme priority. The paging numbers are stored as sent, and
 * nothing here requests further pages.
 */
#include "PlexAPI/PlexMediaItem.h"

#include "PlexAPI/JSONDecoding.h"

#include <algorithm>
#include <array>

namespace korvessa::PlexAPI {

PlexMediaItem::ExternalGuidRef PlexMediaItem::ExternalGuidRef::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Only "id" is read from a Guid entry, and it is required.
    return {.id = required<std::string>(value, "id")};
}

PlexMediaItem PlexMediaItem::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .guid = optional<std::string>(value, "guid"),
        .summary = optional<std::string>(value, "summary"),
        .year = optional<int64_t>(value, "year"),
        .editionTitle = optional<std::string>(value, "editionTitle"),
        .thumb = optional<std::string>(value, "thumb"),
        .addedAt = optional<int64_t>(value, "addedAt"),
        .updatedAt = optional<int64_t>(value, "updatedAt"),
        .contentRating = optional<std::string>(value, "contentRating"),
        .studio = optional<std::string>(value, "studio"),
        .originallyAvailableAt = optional<std::string>(value, "originallyAvailableAt"),
        .childCount = optional<int64_t>(value, "childCount"),
        .leafCount = optional<int64_t>(value, "leafCount"),
        .externalGuids = optional<std::vector<ExternalGuidRef>>(value, "Guid"),
    };
}

std::optional<std::string> PlexMediaItem::preferredExternalGuid() const {
    if (!externalGuids) return std::nullopt;
    static constexpr std::array<std::string_view, 3> kPreference{"tmdb://", "tvdb://", "imdb://"};
    for (const std::string_view scheme : kPreference) {
        const auto found = std::ranges::find_if(
            *externalGuids, [scheme](const ExternalGuidRef& guid) { return guid.id.starts_with(scheme); });
        if (found != externalGuids->end()) return found->id;
    }
    // Also reached when the list is present but empty or holds only other schemes.
    return std::nullopt;
}

ItemsContainer::MediaContainer ItemsContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .size = optional<int64_t>(value, "size"),
        .totalSize = optional<int64_t>(value, "totalSize"),
        .offset = optional<int64_t>(value, "offset"),
        .metadata = optional<std::vector<PlexMediaItem>>(value, "Metadata"),
    };
}

ItemsContainer ItemsContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
