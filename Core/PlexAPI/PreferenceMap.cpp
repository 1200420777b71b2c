/*
 * Filters a preference map by value into new maps: entries with a non-empty value, default resets,
 * or everything except resets. The input is never changed, and since std::map sorts its keys the
 * results keep the same key order.
 */
#include "PlexAPI/PreferenceMap.h"

namespace korvessa::PlexAPI {

namespace {

// Copies each entry whose value satisfies keep; for {a:"-1", b:"", c:"x"} the reset filter keeps
// only a, and the explicit filter keeps b and c.
template <typename Keep>
PreferenceMap preferencesWhere(const PreferenceMap& preferences, Keep keep) {
    PreferenceMap kept;
    for (const auto& [id, value] : preferences) {
        if (keep(value)) kept.emplace(id, value);
    }
    return kept;
}

}  // namespace

PreferenceMap nonEmptyPreferences(const PreferenceMap& preferences) {
    return preferencesWhere(preferences, [](const std::string& value) { return !value.empty(); });
}

PreferenceMap defaultResets(const PreferenceMap& preferences) {
    return preferencesWhere(preferences, [](const std::string& value) { return value == kDefaultPreferenceValue; });
}

PreferenceMap explicitPreferences(const PreferenceMap& preferences) {
    return preferencesWhere(preferences, [](const std::string& value) { return value != kDefaultPreferenceValue; });
}

}  // namespace korvessa::PlexAPI
