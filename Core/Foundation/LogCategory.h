#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// The category of a log line; its text ("general", "api", "sidecar", "config", "command",
// "fileio") appears in every line and in the system log.
enum class LogCategory { general, api, sidecar, config, command, fileIO };

// All categories, in this order.
inline constexpr std::array<LogCategory, 6> kAllLogCategories{LogCategory::general, LogCategory::api,
                                                              LogCategory::sidecar, LogCategory::config,
                                                              LogCategory::command, LogCategory::fileIO};

[[nodiscard]] std::string_view toRaw(LogCategory category) noexcept;

template <>
[[nodiscard]] std::optional<LogCategory> fromRaw<LogCategory>(std::string_view text);

}  // namespace korvessa
