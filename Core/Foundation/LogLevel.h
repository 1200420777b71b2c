#pragma once

#include <array>
#include <string_view>

namespace korvessa {

// The four levels of a log line, in ascending order; levels compare by this order
// (debug < info < warning < error).
enum class LogLevel { debug, info, warning, error };

// All levels, in ascending order.
inline constexpr std::array<LogLevel, 4> kAllLogLevels{LogLevel::debug, LogLevel::info, LogLevel::warning,
                                                       LogLevel::error};

// The level's tag in lines: "[D]", "[I]", "[W]" or "[E]".
[[nodiscard]] std::string_view tag(LogLevel level) noexcept;

// The level's text description: "DEBUG", "INFO", "WARNING" or "ERROR".
[[nodiscard]] std::string_view upperCaseName(LogLevel level) noexcept;

// The minimum level that a value of KORVESSA_LOG_LEVEL names: the value is lower-cased and
// compared whole with "debug", "info", "warning" and "error"; no trimming, no abbreviations.
// Any other value, an empty one included, gives info.
[[nodiscard]] LogLevel minimumLogLevel(std::string_view environmentValue) noexcept;

}  // namespace korvessa
