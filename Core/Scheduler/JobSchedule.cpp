/*
 * Computes the next run date of a schedule after a given moment, and converts schedules to and
 * from JSON. nextRunDate picks one helper per schedule type. The calendar-based helpers work in
 * local days through LocalCalendar, whose at() may produce no date. Each helper returns absent
 * when the field its kind needs is missing or out of range, or when no run date can be formed.
 */
#include "Scheduler/JobSchedule.h"

#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvessa {

namespace {

using std::chrono::days;
using std::chrono::local_days;

// Every-N-days schedules count days from the platform's distant past, 1 January of year 1
// (Julian) at 00:00 UTC, so that all schedules with the same N run on the same days whenever
// they were made.
constexpr std::chrono::sys_seconds kDayCountOrigin{std::chrono::seconds{-62'135'769'600}};

// Further than any Date reaches: a step this long can only end outside the range.
constexpr std::int64_t kLongestDayStep = 400'000;

std::optional<Date> nextOnce(const JobSchedule& schedule, Date after) {
    // A once or now schedule yields its date only while that date lies strictly after `after`;
    // once that moment has passed, it yields nothing.
    if (schedule.onceDate && *schedule.onceDate > after) return schedule.onceDate;
    return std::nullopt;
}

std::optional<Date> nextDaily(const JobSchedule& schedule, Date after, const LocalCalendar& calendar) {
    // A missing everyNDays counts as 1, i.e. every day.
    const std::int64_t step = schedule.everyNDays.value_or(1);
    const ScheduleTime& time = schedule.time;

    local_days day = calendar.day(after);
    std::optional<Date> candidate = calendar.at(day, time.hour, time.minute);
    // When today's slot is at or before `after`, the candidate moves to the same time tomorrow.
    if (candidate && *candidate <= after) {
        day += days(1);
        candidate = calendar.at(day, time.hour, time.minute);
    }
    // Steps below 2, including zero and negative values, behave as every day, and an absent
    // candidate stays absent.
    if (!candidate || step < 2) return candidate;

    const std::int64_t dayCount = (calendar.day(*candidate) - calendar.day(kDayCountOrigin)).count();
    // Runs fall on days whose count from kDayCountOrigin is a multiple of the step. For example,
    // with step 3 and a candidate at count 10, the remainder is 1 and forward is 2, so the run
    // moves to count 12.
    const std::int64_t remainder = dayCount % step;
    if (remainder == 0) return candidate;
    const std::int64_t forward = step - remainder;
    if (forward > kLongestDayStep) return std::nullopt;
    // The time of day is set again on the later day, so a time that a daylight-saving gap
    // moved on the candidate's day comes back to the schedule's own time.
    return calendar.at(calendar.day(*candidate) + days(forward), time.hour, time.minute);
}

std::optional<Date> nextWeekly(const JobSchedule& schedule, Date after, const LocalCalendar& calendar) {
    if (!schedule.daysOfWeek || schedule.daysOfWeek->empty()) return std::nullopt;
    const local_days first = calendar.day(after);
    // The day of `after` and the seven after it, so the same weekday a week later is reached.
    for (int offset = 0; offset <= 7; ++offset) {
        const local_days day = first + days(offset);
        const std::int64_t weekday = std::chrono::weekday(day).c_encoding() + 1;  // 1 Sunday ... 7 Saturday
        // Numbers outside 1 to 7 never match, so a set holding only such numbers yields absent.
        if (!schedule.daysOfWeek->contains(weekday)) continue;
        const std::optional<Date> candidate = calendar.at(day, schedule.time.hour, schedule.time.minute);
        if (candidate && *candidate > after) return candidate;
    }
    return std::nullopt;
}

std::optional<Date> nextMonthly(const JobSchedule& schedule, Date after, const LocalCalendar& calendar) {
    // A day of month that is zero or negative yields absent.
    if (!schedule.dayOfMonth || *schedule.dayOfMonth < 1) return std::nullopt;
    const std::chrono::year_month_day today(calendar.day(after));
    // Only this month and the next are tried, since any day of next month is later than every day
    // of this one.
    for (int offset = 0; offset <= 1; ++offset) {
        const std::chrono::year_month month = today.year() / today.month() + std::chrono::months(offset);
        const auto lastDay = static_cast<std::int64_t>(static_cast<unsigned>((month / std::chrono::last).day()));
        // A day beyond the month's length is clamped to its last day, e.g. 31 runs on 30 April and
        // on 28 or 29 February.
        const auto dayOfMonth = static_cast<unsigned>(std::min(*schedule.dayOfMonth, lastDay));
        const std::optional<Date> candidate =
            calendar.at(local_days(month / std::chrono::day(dayOfMonth)), schedule.time.hour, schedule.time.minute);
        if (candidate && *candidate > after) return candidate;
    }
    return std::nullopt;
}

std::optional<Date> nextInterval(const JobSchedule& schedule, Date after) {
    // Intervals shorter than one minute yield absent.
    if (!schedule.intervalMinutes || *schedule.intervalMinutes < 1) return std::nullopt;
    const std::chrono::minutes step(*schedule.intervalMinutes);
    // When adding the step would pass Date::max(), the result is absent instead of an overflowing
    // date.
    if (step > std::chrono::duration_cast<std::chrono::minutes>(Date::max() - after)) return std::nullopt;
    return after + step;
}

}  // namespace

std::optional<Date> JobSchedule::nextRunDate(Date after, const LocalCalendar& calendar) const {
    switch (type) {
        case ScheduleType::now:
        case ScheduleType::once: return nextOnce(*this, after);
        case ScheduleType::daily: return nextDaily(*this, after, calendar);
        case ScheduleType::weekly: return nextWeekly(*this, after, calendar);
        case ScheduleType::monthly: return nextMonthly(*this, after, calendar);
        case ScheduleType::interval: return nextInterval(*this, after);
    }
    return std::nullopt;
}

nlohmann::json JobSchedule::toJSON(JSONDateForm dates) const {
    // Only type and time are always written; each kind-specific field appears only when set.
    nlohmann::json object = {{"type", toRaw(type)}, {"time", time.toJSON()}};
    if (daysOfWeek) object["daysOfWeek"] = *daysOfWeek;
    if (dayOfMonth) object["dayOfMonth"] = *dayOfMonth;
    if (intervalMinutes) object["intervalMinutes"] = *intervalMinutes;
    if (onceDate) object["onceDate"] = encodeJSONDate(*onceDate, dates);
    if (everyNDays) object["everyNDays"] = *everyNDays;
    return object;
}

JobSchedule JobSchedule::fromJSON(const nlohmann::json& object, JSONDateForm dates) {
    const JSONObjectReader reader(object, "schedule", dates);
    JobSchedule schedule;
    schedule.type = reader.raw<ScheduleType>("type");
    schedule.time = ScheduleTime::fromJSON(reader.member("time"));
    if (const nlohmann::json* weekdays = reader.optionalMember("daysOfWeek")) {
        if (!weekdays->is_array()) reader.fail(RecordDecodingError::Case::wrongType, "daysOfWeek");
        // Weekday numbers go into a set, so duplicates collapse and their order in the JSON does
        // not matter. Their range is not checked here.
        std::set<std::int64_t> numbers;
        for (const nlohmann::json& weekday : *weekdays) {
            if (!weekday.is_number_integer()) reader.fail(RecordDecodingError::Case::wrongType, "daysOfWeek");
            numbers.insert(weekday.get<std::int64_t>());
        }
        schedule.daysOfWeek = std::move(numbers);
    }
    schedule.dayOfMonth = reader.optionalInteger("dayOfMonth");
    schedule.intervalMinutes = reader.optionalInteger("intervalMinutes");
    schedule.onceDate = reader.optionalDate("onceDate");
    schedule.everyNDays = reader.optionalInteger("everyNDays");
    return schedule;
}

}  // namespace korvessa
