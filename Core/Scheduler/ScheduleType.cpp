/*
 * Maps each schedule type to its stored raw text and back. fromRaw searches kAllScheduleTypes and
 * returns the case whose toRaw text equals the input exactly.
 */
#include "Scheduler/ScheduleType.h"

namespace korvessa {

std::string_view toRaw(ScheduleType type) noexcept {
    switch (type) {
        case ScheduleType::now: return "now";
        case ScheduleType::once: return "once";
        case ScheduleType::daily: return "daily";
        case ScheduleType::weekly: return "weekly";
        case ScheduleType::monthly: return "monthly";
        case ScheduleType::interval: return "interval";
    }
    // Reached only for a value outside the enumerators; it gives the once text, matching
    // JobSchedule's default type.
    return "once";
}

template <>
std::optional<ScheduleType> fromRaw<ScheduleType>(std::string_view text) {
    for (const ScheduleType type : kAllScheduleTypes) {
        if (toRaw(type) == text) return type;
    }
    return std::nullopt;
}

}  // namespace korvessa
