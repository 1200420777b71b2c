#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace korvessa {

// A text the media server sends either as a string or as a number (a stream's "frameRate").
// Decoding never fails: values that are neither give the empty text.
struct PlexStringOrNumber {
    std::string value;

    // A string stays as sent; a whole number within the signed 64-bit range gives its digits
    // (24 and 24.0 both give "24"); any other number its shortest round-trip decimal text.
    [[nodiscard]] static PlexStringOrNumber fromJSON(const nlohmann::json& value);

    bool operator==(const PlexStringOrNumber&) const = default;
};

}  // namespace korvessa
