/*
 * Decodes the section-preferences answer into settings. Each level first requires an object, then
 * reads its fields through the strict JSON readers.
 */
#include "PlexAPI/LibraryPreferences.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

LibraryPreferences::Setting LibraryPreferences::Setting::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // id, label and type are required, so a setting lacking any of them fails the whole answer.
    // default and value must be JSON text when present, so a numeric default throws wrongType.
    // hidden and advanced go through the strict flag reader, so 0 or 1 there throws instead of
    // being read leniently.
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

LibraryPrefsContainer::MediaContainer LibraryPrefsContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // A missing or null Setting list leaves setting absent. A fault in element i carries the path
    // "Setting[i]..." on its way out.
    return {.setting = optional<std::vector<LibraryPreferences::Setting>>(value, "Setting")};
}

LibraryPrefsContainer LibraryPrefsContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // After each level's within, a deep fault reads as e.g. "MediaContainer.Setting[2].value".
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
