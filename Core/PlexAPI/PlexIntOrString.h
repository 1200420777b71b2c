#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace korvessa::PlexAPI {

// An integer the server sends as a number or as text. Decoding never fails: a whole number
// gives itself, a decimal text its integer, anything else 0.
struct PlexIntOrString {
    int64_t value = 0;

    bool operator==(const PlexIntOrString&) const = default;

    [[nodiscard]] static PlexIntOrString fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
