/*
 * Declares the decoded shape of an episode and of the MediaContainer envelope that wraps an
 * episode list. Only ratingKey, key, type and title are plain strings; every other member is
 * optional and stays empty when its key is missing. Values are built by the static fromJSON
 * functions, and the member functions then read the stored lists without changing them.
 */
#pragma once

#include "PlexAPI/PlexDetailedItem.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// An episode as a season's children or a show's "allLeaves" list it.
struct PlexEpisode {
    std::string ratingKey;
    std::string key;
    std::optional<std::string> parentRatingKey;       // the season
    std::optional<std::string> grandparentRatingKey;  // the show
    std::string type;
    std::string title;
    std::optional<std::string> grandparentTitle;
    std::optional<std::string> parentTitle;
    std::optional<std::string> contentRating;
    std::optional<std::string> summary;
    std::optional<int64_t> index;        // episode number
    std::optional<int64_t> parentIndex;  // season number
    std::optional<int64_t> year;
    std::optional<std::string> thumb;
    std::optional<std::string> art;
    std::optional<int64_t> duration;
    std::optional<std::string> originallyAvailableAt;
    std::optional<int64_t> addedAt;
    std::optional<int64_t> updatedAt;
    std::optional<std::vector<PlexDetailedItem::Media>> media;   // key "Media"
    std::optional<std::vector<PlexDetailedItem::Tag>> director;  // key "Director"
    std::optional<std::vector<PlexDetailedItem::Tag>> writer;    // key "Writer"
    std::optional<std::vector<PlexDetailedItem::Field>> field;   // key "Field"

    // fromJSON fills the struct with designated initializers, so members must stay in the order
    // the decoder lists them.
    [[nodiscard]] static PlexEpisode fromJSON(const nlohmann::json& value);

    [[nodiscard]] std::vector<std::string> directorNames() const;
    [[nodiscard]] std::vector<std::string> writerNames() const;
    [[nodiscard]] std::set<std::string> lockedFieldNames() const;
    [[nodiscard]] std::vector<std::string> filePaths() const;
};

struct EpisodesContainer {
    struct MediaContainer {
        // The count the server reports, not one derived from metadata.
        std::optional<int64_t> size;
        std::optional<std::vector<PlexEpisode>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static EpisodesContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
