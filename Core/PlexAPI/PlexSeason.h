/*
 * Declares a season record and its listing container, both decoded from JSON by their fromJSON.
 * The container wraps the required "MediaContainer" object around an optional list of seasons.
 */
#pragma once

#include "PlexAPI/PlexDetailedItem.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// A season as "/library/metadata/{showKey}/children" lists it; `index` is the season number.
struct PlexSeason {
    std::string ratingKey;
    std::string key;
    std::optional<std::string> parentRatingKey;
    std::string type;
    std::string title;
    // The default of 0 never survives decoding, because fromJSON requires the key.
    int64_t index = 0;
    std::optional<int64_t> leafCount;
    // Image paths kept as the server sends them; nothing here resolves them against a connection.
    std::optional<std::string> thumb;
    std::optional<std::string> art;
    std::optional<std::vector<PlexDetailedItem::Field>> field;  // key "Field"

    [[nodiscard]] static PlexSeason fromJSON(const nlohmann::json& value);
};

struct SeasonsContainer {
    struct MediaContainer {
        std::optional<int64_t> size;
        std::optional<std::vector<PlexSeason>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static SeasonsContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
