#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// The kind of a schedule, stored as its raw text ("now", "once", "daily", ...).
enum class ScheduleType {
    now,       // run once, as soon as possible (onceDate)
    once,      // run once at a chosen time (onceDate)
    daily,     // every day or every N-th day at a time of day (time, everyNDays)
    weekly,    // on chosen weekdays at a time of day (time, daysOfWeek)
    monthly,   // on a day of each month at a time of day (time, dayOfMonth)
    interval,  // every given number of minutes (intervalMinutes)
};

// All kinds, in the order pickers show them.
inline constexpr std::array<ScheduleType, 6> kAllScheduleTypes{ScheduleType::now,     ScheduleType::once,
                                                               ScheduleType::daily,   ScheduleType::weekly,
                                                               ScheduleType::monthly, ScheduleType::interval};

[[nodiscard]] std::string_view toRaw(ScheduleType type) noexcept;

template <>
[[nodiscard]] std::optional<ScheduleType> fromRaw<ScheduleType>(std::string_view text);

}  // namespace korvessa
