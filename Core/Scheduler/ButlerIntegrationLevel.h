#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// How far the scheduler cooperates with a media server's own maintenance tasks.
enum class ButlerIntegrationLevel {
    off,          // takes no notice of the server's maintenance
    aware,        // shows the server's maintenance window on the calendar
    respectful,   // schedules no job inside the window
    fullControl,  // switches the server's own scheduling off and runs the tasks as scheduled jobs
};

inline constexpr std::array<ButlerIntegrationLevel, 4> kAllButlerIntegrationLevels{
    ButlerIntegrationLevel::off, ButlerIntegrationLevel::aware, ButlerIntegrationLevel::respectful,
    ButlerIntegrationLevel::fullControl};

[[nodiscard]] std::string_view toRaw(ButlerIntegrationLevel level) noexcept;  // "off", ..., "fullControl"

template <>
[[nodiscard]] std::optional<ButlerIntegrationLevel> fromRaw<ButlerIntegrationLevel>(std::string_view text);

[[nodiscard]] std::string_view title(ButlerIntegrationLevel level) noexcept;  // "Off", ..., "Full Control"

}  // namespace korvessa
