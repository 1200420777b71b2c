#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace korvessa {

// An integer the media server sends either as a number or as a text of digits (the stream flags,
// a collection's "smart"). Decoding never fails: anything that is not such an integer gives 0.
struct PlexIntOrString {
    int64_t value = 0;

    // A whole number gives itself; a text of an optional sign and decimal digits within the signed
    // 64-bit range gives its integer; every other value (other texts, fractions, flags, objects,
    // lists) gives 0.
    [[nodiscard]] static PlexIntOrString fromJSON(const nlohmann::json& value) noexcept;

    bool operator==(const PlexIntOrString&) const = default;
};

}  // namespace korvessa
