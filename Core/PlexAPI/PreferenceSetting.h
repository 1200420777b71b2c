#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace korvessa::PlexAPI {

// One preference of an item or of a collection (both lists share this shape and these rules).
// `id` is the name a new value is written under; `default` and `value` must arrive as text.
struct PreferenceSetting {
    std::string id;
    std::string label;
    std::optional<std::string> summary;
    std::string type;
    std::optional<std::string> defaultValue;  // key "default"
    std::optional<std::string> value;
    std::optional<bool> hidden;
    std::optional<bool> advanced;
    std::optional<std::string> enumValues;

    [[nodiscard]] static PreferenceSetting fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
