#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace korvessa {

// A time of day on the wall clock of the user's time zone: a schedule's time, or the start
// or end of a server's maintenance window. Valid when hour is 0...23 and minute 0...59.
struct ScheduleTime {
    std::int64_t hour = 0;
    std::int64_t minute = 0;

    bool operator==(const ScheduleTime&) const = default;

    [[nodiscard]] bool isValid() const noexcept { return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59; }

    // {"hour": 2, "minute": 0}; both keys required. Throws RecordDecodingError.
    [[nodiscard]] nlohmann::json toJSON() const;
    [[nodiscard]] static ScheduleTime fromJSON(const nlohmann::json& object);
};

}  // namespace korvessa
