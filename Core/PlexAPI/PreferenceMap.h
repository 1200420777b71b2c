#pragma once

#include <map>
#include <string>

namespace korvessa::PlexAPI {

// An item's preferences as they are written: preference id to value, where "-1" asks the server
// to reset the preference to its default.
using PreferenceMap = std::map<std::string, std::string>;

inline constexpr const char* kDefaultPreferenceValue = "-1";

// The entries whose value has at least one character.
[[nodiscard]] PreferenceMap nonEmptyPreferences(const PreferenceMap& preferences);
// The default resets: entries whose value is exactly "-1".
[[nodiscard]] PreferenceMap defaultResets(const PreferenceMap& preferences);
// Every other entry, the empty value included.
[[nodiscard]] PreferenceMap explicitPreferences(const PreferenceMap& preferences);

}  // namespace korvessa::PlexAPI
