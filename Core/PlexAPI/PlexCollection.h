#pragma once

#include "PlexAPI/PlexDetailedItem.h"
#include "PlexAPI/PlexIntOrString.h"
#include "PlexAPI/PreferenceSetting.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// One collection of a section, as the section's collection listing or a single read give it.
struct PlexCollection {
    using Label = PlexDetailedItem::Tag;

    struct Preferences {
        using Setting = PreferenceSetting;

        std::optional<std::vector<Setting>> setting;  // key "Setting"

        [[nodiscard]] static Preferences fromJSON(const nlohmann::json& value);
    };

    std::string ratingKey;
    std::string key;
    std::optional<std::string> guid;
    std::string type;
    std::string title;
    std::optional<std::string> titleSort;
    std::optional<std::string> summary;
    std::optional<std::string> contentRating;
    std::optional<std::string> subtype;
    std::optional<std::string> thumb;
    std::optional<std::string> art;
    std::optional<int64_t> addedAt;
    std::optional<int64_t> updatedAt;
    std::optional<int64_t> childCount;
    std::optional<PlexIntOrString> smart;  // the server sends 1 or "1"
    std::optional<std::string> content;
    std::optional<std::string> maxYear;  // text, as the server sends it
    std::optional<std::string> minYear;
    std::optional<std::vector<Label>> label;                    // key "Label"
    std::optional<Preferences> preferences;                     // key "Preferences"
    std::optional<std::vector<PlexDetailedItem::Field>> field;  // key "Field"

    [[nodiscard]] static PlexCollection fromJSON(const nlohmann::json& value);

    [[nodiscard]] std::vector<std::string> labelNames() const;
    [[nodiscard]] std::set<std::string> lockedFieldNames() const;
    // Each setting's value, else its default.
    [[nodiscard]] std::map<std::string, std::string> preferenceValues() const;
    // Only the settings whose value is present and differs from a present default.
    [[nodiscard]] std::map<std::string, std::string> nonDefaultPreferences() const;
};

struct CollectionsContainer {
    struct MediaContainer {
        std::optional<int64_t> size;
        std::optional<std::vector<PlexCollection>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static CollectionsContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
