#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// One item of a listing: a section's items, a collection's children, a search.
struct PlexMediaItem {
    struct ExternalGuidRef {
        std::string id;  // scheme, "://" and the identifier: "imdb://tt0133093"

        [[nodiscard]] static ExternalGuidRef fromJSON(const nlohmann::json& value);
    };

    std::string ratingKey;
    std::string key;
    std::string type;
    std::string title;
    std::optional<std::string> guid;
    std::optional<std::string> summary;
    std::optional<int64_t> year;
    std::optional<std::string> editionTitle;
    std::optional<std::string> thumb;
    std::optional<int64_t> addedAt;
    std::optional<int64_t> updatedAt;
    std::optional<std::string> contentRating;
    std::optional<std::string> studio;
    std::optional<std::string> originallyAvailableAt;
    std::optional<int64_t> childCount;
    std::optional<int64_t> leafCount;
    // Sent only when the listing asks for "includeGuids=1".
    std::optional<std::vector<ExternalGuidRef>> externalGuids;  // key "Guid"

    [[nodiscard]] static PlexMediaItem fromJSON(const nlohmann::json& value);

    // The first "tmdb://" identifier, else the first "tvdb://", else the first "imdb://".
    [[nodiscard]] std::optional<std::string> preferredExternalGuid() const;
};

// The answer of an item listing; one page of it when "totalSize" exceeds the items sent.
struct ItemsContainer {
    struct MediaContainer {
        std::optional<int64_t> size;
        std::optional<int64_t> totalSize;
        std::optional<int64_t> offset;
        std::optional<std::vector<PlexMediaItem>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static ItemsContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
