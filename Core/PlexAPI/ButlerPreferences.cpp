/*
 * Reads the butler's hours and task switches from a server-preferences answer. Both readers share
 * one parse, which yields the "Setting" array only when the JSON has the expected shape. They then
 * walk the settings by id, turning each value into an integer whether it arrives as a number, a
 * Boolean or decimal text. readButlerSchedule needs both hours, while readButlerPreferences starts
 * from its defaults and fills in every task switch.
 */
#include "PlexAPI/ButlerPreferences.h"

#include "PlexAPI/DecimalInteger.h"
#include "PlexAPI/JSONDecoding.h"

#include <algorithm>

namespace korvessa::PlexAPI {

namespace {

// The "Setting" list of a preferences answer, when the answer has that shape.
std::optional<nlohmann::json> preferenceSettings(std::string_view body) {
    // The non-throwing parse returns a discarded value for malformed text; that value is not an
    // object, so bad JSON also yields nullopt.
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (!document.is_object()) return std::nullopt;  // also text that is not JSON
    const auto container = document.find("MediaContainer");
    if (container == document.end() || !container->is_object()) return std::nullopt;
    const auto settings = container->find("Setting");
    if (settings == container->end() || !settings->is_array()) return std::nullopt;
    // A single non-object entry rejects the whole list, so the later lookups by key always run on
    // objects.
    if (!std::all_of(settings->begin(), settings->end(), [](const auto& s) { return s.is_object(); }))
        return std::nullopt;
    return *settings;
}

std::optional<std::string> settingId(const nlohmann::json& setting) {
    const auto id = setting.find("id");
    if (id == setting.end() || !id->is_string()) return std::nullopt;
    return id->get<std::string>();
}

// A setting's "value" as an integer: a whole number, a Boolean as 1 or 0, or decimal text.
std::optional<int64_t> settingNumber(const nlohmann::json& setting) {
    const auto value = setting.find("value");
    if (value == setting.end()) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) return parseDecimalInteger(value->get_ref<const std::string&>());
    return JSONDecoding::integerIfAny(*value);
}

}  // namespace

std::optional<ButlerSchedule> readButlerSchedule(std::string_view body) {
    const std::optional<nlohmann::json> settings = preferenceSettings(body);
    if (!settings || settings->empty()) return std::nullopt;
    std::optional<int64_t> start;
    std::optional<int64_t> end;
    for (const nlohmann::json& setting : *settings) {
        const std::optional<std::string> id = settingId(setting);
        // A later entry with the same id overwrites an earlier one, and an unreadable value sets
        // that hour back to absent.
        if (id == "ButlerStartHour") start = settingNumber(setting);
        if (id == "ButlerEndHour") end = settingNumber(setting);
    }
    if (!start || !end) return std::nullopt;
    return ButlerSchedule{.startHour = *start, .endHour = *end};
}

std::optional<ButlerPreferences> readButlerPreferences(std::string_view body) {
    const std::optional<nlohmann::json> settings = preferenceSettings(body);
    if (!settings) return std::nullopt;
    ButlerPreferences preferences;
    for (const nlohmann::json& setting : *settings) {
        const std::optional<std::string> id = settingId(setting);
        if (!id) continue;
        const std::optional<int64_t> number = settingNumber(setting);
        // An hour whose value cannot be read keeps its default of 2 or 5.
        if (*id == "ButlerStartHour" && number) {
            preferences.startHour = *number;
        } else if (*id == "ButlerEndHour" && number) {
            preferences.endHour = *number;
        } else if (std::find(butlerTaskPreferenceIds.begin(), butlerTaskPreferenceIds.end(), *id) !=
                   butlerTaskPreferenceIds.end()) {
            // A missing or unreadable value counts as on; only a number of 0, or false, turns the
            // task off.
            preferences.taskPreferences[*id] = !number || *number != 0;
        }
    }
    // A switch the answer does not mention is on.
    for (const std::string_view id : butlerTaskPreferenceIds)
        preferences.taskPreferences.try_emplace(std::string(id), true);
    return preferences;
}

}  // namespace korvessa::PlexAPI
