#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvessa::PlexAPI {

// The integer a text spells in decimal: an optional "+" or "-", then one or more digits and
// nothing else (no blanks), within the signed 64-bit range; absent for any other text.
[[nodiscard]] std::optional<int64_t> parseDecimalInteger(std::string_view text) noexcept;

}  // namespace korvessa::PlexAPI
