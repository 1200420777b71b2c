#include "PlexAPI/PlexMediaItem.h"

#include "PlexAPI/JSONDecoding.h"

#include <algorithm>
#include <array>

namespace korvessa::PlexAPI {

PlexMediaItem::ExternalGuidRef PlexMediaItem::ExternalGuidRef::decode(const JSONObject& object) {
    return {.id = object.required<std::string>("id")};
}

PlexMediaItem PlexMediaItem::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .guid = object.optional<std::string>("guid"),
        .summary = object.optional<std::string>("summary"),
        .year = object.optional<int64_t>("year"),
        .editionTitle = object.optional<std::string>("editionTitle"),
        .thumb = object.optional<std::string>("thumb"),
        .addedAt = object.optional<int64_t>("addedAt"),
        .updatedAt = object.optional<int64_t>("updatedAt"),
        .contentRating = object.optional<std::string>("contentRating"),
        .studio = object.optional<std::string>("studio"),
        .originallyAvailableAt = object.optional<std::string>("originallyAvailableAt"),
        .childCount = object.optional<int64_t>("childCount"),
        .leafCount = object.optional<int64_t>("leafCount"),
        .externalGuids = object.optional<std::vector<ExternalGuidRef>>("Guid"),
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
    return std::nullopt;
}

ItemsContainer::MediaContainer ItemsContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .totalSize = object.optional<int64_t>("totalSize"),
        .offset = object.optional<int64_t>("offset"),
        .metadata = object.optional<std::vector<PlexMediaItem>>("Metadata"),
    };
}

ItemsContainer ItemsContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
