#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// How serious a news item is: "info", "warning" or "error".
enum class NewsSeverity { info, warning, error };

inline constexpr std::array<NewsSeverity, 3> kAllNewsSeverities{NewsSeverity::info, NewsSeverity::warning,
                                                                NewsSeverity::error};

[[nodiscard]] std::string_view toRaw(NewsSeverity severity) noexcept;

template <>
[[nodiscard]] std::optional<NewsSeverity> fromRaw<NewsSeverity>(std::string_view text);

}  // namespace korvessa
