/*
 * Builds one preference setting from a JSON object through the JSONDecoding helpers. Only id,
 * label and type are required; the other six keys may be missing. The JSON key "default" fills
 * defaultValue, and every other member is read under its own name.
 */
#include "PlexAPI/PreferenceSetting.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PreferenceSetting PreferenceSetting::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .id = required<std::string>(value, "id"),
        .label = required<std::string>(value, "label"),
        .summary = optional<std::string>(value, "summary"),
        .type = required<std::string>(value, "type"),
        .defaultValue = optional<std::string>(value, "default"),
        .value = optional<std::string>(value, "value"),
        .hidden = optional<bool>(value, "hidden"),
        .advanced = optional<bool>(value, "advanced"),
        .enumValues = optional<std::string>(value, "enumValues"),
    };
}

}  // namespace korvessa::PlexAPI
