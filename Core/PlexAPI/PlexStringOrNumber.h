#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace korvessa::PlexAPI {

// A text the server sends as text or as a number. Decoding never fails: text stays as sent,
// a whole number gives its digits ("24"), another number its shortest decimal text ("2.5"),
// anything else the empty text.
struct PlexStringOrNumber {
    std::string value;

    bool operator==(const PlexStringOrNumber&) const = default;

    [[nodiscard]] static PlexStringOrNumber fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
