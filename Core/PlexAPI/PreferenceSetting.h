#pragma once

#include <optional>
#include <string>

namespace korvessa::PlexAPI {

class JSONObject;

// One preference as the server lists it, for an item, a collection or a library section (the
// three lists share this shape and these rules). `id` is the name a new value is written under;
// `default` and `value` must arrive as text.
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

    [[nodiscard]] static PreferenceSetting decode(const JSONObject& object);
};

}  // namespace korvessa::PlexAPI
