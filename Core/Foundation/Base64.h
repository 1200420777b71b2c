#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa::Base64 {

// Standard alphabet with "=" padding.
[[nodiscard]] std::string encode(const std::vector<uint8_t>& bytes);
// Absent for text that is not canonical padded Base64.
[[nodiscard]] std::optional<std::vector<uint8_t>> decode(std::string_view text);

}  // namespace korvessa::Base64
