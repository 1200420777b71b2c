#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// How the builders turn the server's views into sidecar members.
namespace korvessa::SidecarValues {

// Each locked field once, in ascending order; an empty list rather than none, so that the
// key is always written.
[[nodiscard]] inline std::vector<std::string> lockedFields(const std::set<std::string>& names) {
    return {names.begin(), names.end()};
}

// The item's own settings, or none when it has none (the key is then left out).
[[nodiscard]] inline std::optional<std::map<std::string, std::string>> advancedSettings(
    std::map<std::string, std::string> values) {
    if (values.empty()) return std::nullopt;
    return values;
}

}  // namespace korvessa::SidecarValues
