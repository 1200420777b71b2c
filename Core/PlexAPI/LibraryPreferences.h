#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// The preferences of a library section.
struct LibraryPreferences {
    // One preference; "default" and "value" are read as JSON text only.
    struct Setting {
        std::string id;  // the name under which a value is written back
        std::string label;
        std::optional<std::string> summary;
        std::string type;
        std::optional<std::string> defaultValue;  // JSON "default"
        std::optional<std::string> value;
        std::optional<bool> hidden;
        std::optional<bool> advanced;
        std::optional<std::string> enumValues;  // the server's own text of the allowed values

        bool operator==(const Setting&) const = default;

        [[nodiscard]] static Setting fromJSON(const nlohmann::json& value);
    };

    std::optional<std::vector<Setting>> settings;
};

// The section-preferences answer: {"MediaContainer": {"Setting": [...]}}.
struct LibraryPrefsContainer {
    struct MediaContainer {
        std::optional<std::vector<LibraryPreferences::Setting>> setting;

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;

    [[nodiscard]] static LibraryPrefsContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
