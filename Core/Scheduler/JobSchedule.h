#pragma once

#include "Foundation/Date.h"
#include "Scheduler/JSONDateForm.h"
#include "Scheduler/LocalCalendar.h"
#include "Scheduler/ScheduleTime.h"
#include "Scheduler/ScheduleType.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>

namespace korvessa {

// When a scheduled job runs. Each kind reads only its own fields (see ScheduleType); the
// creators leave the others absent, and nextRunDate ignores them when they are not.
struct JobSchedule {
    ScheduleType type = ScheduleType::once;
    ScheduleTime time;                                 // daily, weekly, monthly
    std::optional<std::set<std::int64_t>> daysOfWeek;  // weekly: 1 Sunday ... 7 Saturday
    std::optional<std::int64_t> dayOfMonth;            // monthly: 1...31, the month's last day when shorter
    std::optional<std::int64_t> intervalMinutes;       // interval
    std::optional<Date> onceDate;                      // now, once
    std::optional<std::int64_t> everyNDays;            // daily: absent, 0 and 1 all mean every day

    bool operator==(const JobSchedule&) const = default;

    // The first run strictly after `after`, reckoned in `calendar` (the user's calendar and
    // time zone), or absent when the schedule yields none. Feeding each result back walks
    // through successive runs.
    [[nodiscard]] std::optional<Date> nextRunDate(Date after,
                                                  const LocalCalendar& calendar = LocalCalendar::system()) const;

    // Keys "type" and "time" always, the other five only when present. Decoding throws
    // RecordDecodingError; a repeated weekday counts once.
    [[nodiscard]] nlohmann::json toJSON(JSONDateForm dates) const;
    [[nodiscard]] static JobSchedule fromJSON(const nlohmann::json& object, JSONDateForm dates);
};

}  // namespace korvessa
