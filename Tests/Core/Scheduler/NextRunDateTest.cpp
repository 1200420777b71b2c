/*
 * Checks JobSchedule::nextRunDate, which takes a reference instant and a LocalCalendar for a time
 * zone and returns the first run strictly after that instant, or nothing. A table of once, daily,
 * weekly, monthly and interval schedules runs in UTC, New York and Berlin, including spring gaps
 * and repeated autumn hours. Further tests feed each result back as the next reference to walk a
 * series of runs, check that every-N-days runs fall on fixed days whatever the reference, and
 * check that an unknown zone name throws.
 */
#include "Scheduler/JobSchedule.h"
#include "Scheduler/LocalCalendar.h"

#include "Core/Scheduler/SchedulerTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace korvessa {
namespace {

using korvessa::testing::instant;

// Each builder fills only the fields its schedule type reads; after the type the positions are
// time, weekdays, day of month, interval minutes, date and every-N-days.
JobSchedule once(ScheduleType type, std::optional<Date> date) {
    return {type, {0, 0}, {}, {}, {}, date, {}};
}
JobSchedule daily(std::int64_t hour, std::int64_t minute, std::optional<std::int64_t> everyNDays = {}) {
    return {ScheduleType::daily, {hour, minute}, {}, {}, {}, {}, everyNDays};
}
JobSchedule weekly(std::optional<std::set<std::int64_t>> days, std::int64_t hour, std::int64_t minute) {
    return {ScheduleType::weekly, {hour, minute}, std::move(days), {}, {}, {}, {}};
}
JobSchedule monthly(std::optional<std::int64_t> day, std::int64_t hour, std::int64_t minute) {
    return {ScheduleType::monthly, {hour, minute}, {}, day, {}, {}, {}};
}
JobSchedule interval(std::optional<std::int64_t> minutes) {
    return {ScheduleType::interval, {0, 0}, {}, {}, minutes, {}, {}};
}

struct NextRunCase {
    const char* what;
    const char* zone;
    JobSchedule schedule;
    const char* after;
    const char* expected;  // nullptr: no next run
};

// Times carry their offset, so each row also states which side of a clock change it is on.
const std::vector<NextRunCase> kCases{
    {"once later", "UTC", once(ScheduleType::once, instant("2025-03-10T09:00:00Z")), "2025-03-10T08:59:59Z",
     "2025-03-10T09:00:00Z"},
    {"once at its date", "UTC", once(ScheduleType::once, instant("2025-03-10T09:00:00Z")), "2025-03-10T09:00:00Z",
     nullptr},
    {"now later", "UTC", once(ScheduleType::now, instant("2025-03-10T09:00:00Z")), "2025-03-10T08:59:59Z",
     "2025-03-10T09:00:00Z"},
    {"now at its date", "UTC", once(ScheduleType::now, instant("2025-03-10T09:00:00Z")), "2025-03-10T09:00:00Z",
     nullptr},
    {"once without date", "UTC", once(ScheduleType::once, std::nullopt), "2025-03-10T08:00:00Z", nullptr},

    {"daily before the time", "UTC", daily(9, 0), "2025-03-10T08:59:00Z", "2025-03-10T09:00:00Z"},
    {"daily at the time", "UTC", daily(9, 0), "2025-03-10T09:00:00Z", "2025-03-11T09:00:00Z"},
    {"every 2 days", "UTC", daily(9, 0, 2), "2025-03-10T08:00:00Z", "2025-03-11T09:00:00Z"},
    {"every 2 days after a run", "UTC", daily(9, 0, 2), "2025-03-11T10:00:00Z", "2025-03-13T09:00:00Z"},
    {"every 3 days", "UTC", daily(9, 0, 3), "2025-03-10T08:00:00Z", "2025-03-12T09:00:00Z"},
    {"every 0 days", "UTC", daily(9, 0, 0), "2025-03-10T08:00:00Z", "2025-03-10T09:00:00Z"},
    {"every 1 day", "UTC", daily(9, 0, 1), "2025-03-10T08:00:00Z", "2025-03-10T09:00:00Z"},
    {"every -4 days", "UTC", daily(9, 0, -4), "2025-03-10T08:00:00Z", "2025-03-10T09:00:00Z"},
    {"every 7 days", "UTC", daily(9, 0, 7), "2025-03-10T08:00:00Z", "2025-03-15T09:00:00Z"},
    {"daily over the year end", "UTC", daily(0, 0), "2025-12-31T23:59:59Z", "2026-01-01T00:00:00Z"},
    {"daily time out of range", "UTC", daily(24, 0), "2025-03-10T08:00:00Z", nullptr},
    {"daily ignores weekdays",
     "UTC",
     {ScheduleType::daily, {9, 0}, std::set<std::int64_t>{2}, {}, {}, {}, {}},
     "2025-03-11T10:00:00Z",
     "2025-03-12T09:00:00Z"},

    {"weekly later the same Monday", "UTC", weekly(std::set<std::int64_t>{2}, 9, 0), "2025-03-10T08:00:00Z",
     "2025-03-10T09:00:00Z"},
    {"weekly the next Monday", "UTC", weekly(std::set<std::int64_t>{2}, 9, 0), "2025-03-10T10:00:00Z",
     "2025-03-17T09:00:00Z"},
    {"weekly Saturday and Sunday", "UTC", weekly(std::set<std::int64_t>{1, 7}, 9, 0), "2025-03-12T10:00:00Z",
     "2025-03-15T09:00:00Z"},
    {"weekly without days", "UTC", weekly(std::nullopt, 9, 0), "2025-03-10T08:00:00Z", nullptr},
    {"weekly empty days", "UTC", weekly(std::set<std::int64_t>{}, 9, 0), "2025-03-10T08:00:00Z", nullptr},
    {"weekly days out of range", "UTC", weekly(std::set<std::int64_t>{0, 8}, 9, 0), "2025-03-10T08:00:00Z", nullptr},

    {"monthly 31 in April", "UTC", monthly(31, 9, 0), "2025-04-10T00:00:00Z", "2025-04-30T09:00:00Z"},
    {"monthly 31 after April's last day", "UTC", monthly(31, 9, 0), "2025-04-30T10:00:00Z", "2025-05-31T09:00:00Z"},
    {"monthly 31 into February", "UTC", monthly(31, 9, 0), "2025-01-31T10:00:00Z", "2025-02-28T09:00:00Z"},
    {"monthly 31 into a leap February", "UTC", monthly(31, 9, 0), "2024-01-31T10:00:00Z", "2024-02-29T09:00:00Z"},
    {"monthly at the time", "UTC", monthly(15, 9, 0), "2025-03-15T09:00:00Z", "2025-04-15T09:00:00Z"},
    {"monthly over the year end", "UTC", monthly(5, 9, 0), "2025-12-20T00:00:00Z", "2026-01-05T09:00:00Z"},
    {"monthly without day", "UTC", monthly(std::nullopt, 9, 0), "2025-03-10T08:00:00Z", nullptr},

    {"interval 90", "UTC", interval(90), "2025-03-10T10:15:00Z", "2025-03-10T11:45:00Z"},
    {"interval 0", "UTC", interval(0), "2025-03-10T10:15:00Z", nullptr},
    {"interval negative", "UTC", interval(-5), "2025-03-10T10:15:00Z", nullptr},
    {"interval absent", "UTC", interval(std::nullopt), "2025-03-10T10:15:00Z", nullptr},
    {"interval beyond the range of dates", "UTC", interval(std::int64_t{1} << 40), "2025-03-10T10:15:00Z", nullptr},

    // New York: clocks go forward on 9 March 2025 at 02:00 and back on 2 November at 02:00.
    {"NY: time in the spring gap", "America/New_York", daily(2, 30), "2025-03-08T12:00:00-05:00",
     "2025-03-09T03:00:00-04:00"},
    {"NY: the day after the gap keeps the time", "America/New_York", daily(2, 30), "2025-03-09T03:00:00-04:00",
     "2025-03-10T02:30:00-04:00"},
    {"NY: wall time across the spring change", "America/New_York", daily(9, 0), "2025-03-08T09:00:00-05:00",
     "2025-03-09T09:00:00-04:00"},
    {"NY: repeated time, first occurrence", "America/New_York", daily(1, 30), "2025-11-01T12:00:00-04:00",
     "2025-11-02T01:30:00-04:00"},
    {"NY: repeated time runs once", "America/New_York", daily(1, 30), "2025-11-02T01:30:00-04:00",
     "2025-11-03T01:30:00-05:00"},
    {"NY: local day, not the UTC day", "America/New_York", daily(23, 0), "2025-03-10T23:30:00-04:00",
     "2025-03-11T23:00:00-04:00"},
    {"NY: weekly in the gap", "America/New_York", weekly(std::set<std::int64_t>{1}, 2, 30), "2025-03-08T00:00:00-05:00",
     "2025-03-09T03:00:00-04:00"},
    {"NY: monthly in the gap", "America/New_York", monthly(9, 2, 30), "2025-03-01T00:00:00-05:00",
     "2025-03-09T03:00:00-04:00"},
    {"NY: interval counts real minutes", "America/New_York", interval(60), "2025-03-09T01:30:00-05:00",
     "2025-03-09T03:30:00-04:00"},

    // Berlin: clocks go forward on 30 March 2025 at 02:00 and back on 26 October at 03:00.
    {"Berlin: time in the spring gap", "Europe/Berlin", daily(2, 30), "2025-03-29T12:00:00+01:00",
     "2025-03-30T03:00:00+02:00"},
    {"Berlin: repeated time, first occurrence", "Europe/Berlin", daily(2, 30), "2025-10-25T12:00:00+02:00",
     "2025-10-26T02:30:00+02:00"},
    {"Berlin: repeated time runs once", "Europe/Berlin", daily(2, 30), "2025-10-26T02:30:00+02:00",
     "2025-10-27T02:30:00+01:00"},
    {"Berlin: local day, not the UTC day", "Europe/Berlin", daily(0, 30), "2025-03-10T00:00:00Z",
     "2025-03-11T00:30:00+01:00"},
    {"Berlin: weekly in the gap", "Europe/Berlin", weekly(std::set<std::int64_t>{1}, 2, 30),
     "2025-03-29T00:00:00+01:00", "2025-03-30T03:00:00+02:00"},
    {"Berlin: monthly 31 across the change", "Europe/Berlin", monthly(31, 9, 0), "2025-02-28T23:30:00Z",
     "2025-03-31T09:00:00+02:00"},
};

// Each row gets its own calendar, and results are compared as ISO 8601 text so a failure prints
// both instants.
TEST(NextRunDateTest, TableOfSchedulesInThreeZones) {
    for (const NextRunCase& row : kCases) {
        SCOPED_TRACE(row.what);
        const LocalCalendar calendar(row.zone);
        // Results are strictly after the reference, so a once schedule at its own date gives
        // nothing and daily at its time gives the next day. Every-N-days runs fall on fixed days:
        // from 08:00 on 10 March, every 2 days gives 11 March and every 7 gives 15 March, while N
        // of 0, 1 or below acts as plain daily. Monthly day 31 becomes the month's last day, such
        // as 30 April or 29 February 2024.
        const std::optional<Date> next = row.schedule.nextRunDate(instant(row.after), calendar);
        if (row.expected == nullptr) {
            EXPECT_FALSE(next) << formatISO8601(*next);
        } else {
            // A time in a spring gap moves to the gap's end: 02:30 on 9 March in New York runs at
            // 03:00 -04:00. A repeated autumn time runs at its first occurrence and, once run,
            // next on the following day. Intervals add real minutes, so 60 after 01:30 -05:00 is
            // 03:30 -04:00. Hour 24, weekdays 0 and 8, and an interval of 2^40 minutes all give
            // nothing; the row names show weekday 2 is Monday, 1 Sunday and 7 Saturday.
            ASSERT_TRUE(next);
            EXPECT_EQ(formatISO8601(*next), formatISO8601(instant(row.expected)));
        }
    }
}

// Successive results fed back as the next reference, as the calendar and the agent do.
std::vector<Date> runs(const JobSchedule& schedule, const char* after, const LocalCalendar& calendar, int count) {
    // Each result must be strictly after its reference, or the walk would repeat a run; a missing
    // result ends the walk early.
    std::vector<Date> result;
    Date reference = instant(after);
    for (int i = 0; i < count; ++i) {
        const std::optional<Date> next = schedule.nextRunDate(reference, calendar);
        if (!next) break;
        EXPECT_GT(*next, reference);
        result.push_back(*next);
        reference = *next;
    }
    return result;
}

TEST(NextRunDateTest, FeedingResultsBackWalksSuccessiveRuns) {
    const LocalCalendar utc("UTC");
    EXPECT_EQ(runs(daily(9, 0), "2025-03-10T10:00:00Z", utc, 3),
              (std::vector<Date>{instant("2025-03-11T09:00:00Z"), instant("2025-03-12T09:00:00Z"),
                                 instant("2025-03-13T09:00:00Z")}));
    // A once schedule yields its single date, and the next call gives nothing, so the walk stops
    // at one run.
    EXPECT_EQ(runs(once(ScheduleType::once, instant("2025-03-11T09:00:00Z")), "2025-03-10T10:00:00Z", utc, 3),
              std::vector<Date>{instant("2025-03-11T09:00:00Z")});

    // Every other day in New York, across the spring change: the clock time stays 09:00.
    const LocalCalendar newYork("America/New_York");
    // From noon on 5 March the runs are 6, 8, 10 and 12 March, the last two at -04:00.
    const std::vector<Date> everyOther = runs(daily(9, 0, 2), "2025-03-05T12:00:00-05:00", newYork, 4);
    ASSERT_EQ(everyOther.size(), 4u);
    const std::vector<Date> expected{instant("2025-03-06T09:00:00-05:00"), instant("2025-03-08T09:00:00-05:00"),
                                     instant("2025-03-10T09:00:00-04:00"), instant("2025-03-12T09:00:00-04:00")};
    EXPECT_EQ(everyOther, expected);
}

TEST(NextRunDateTest, EveryNDaysRunsOnTheSameDaysWhenEverItWasComputed) {
    const LocalCalendar berlin("Europe/Berlin");
    const JobSchedule everyThird = daily(6, 15, 3);
    // Monday and Tuesday references one day apart must agree on which days are run days.
    const std::optional<Date> fromMonday = everyThird.nextRunDate(instant("2025-03-24T07:00:00+01:00"), berlin);
    const std::optional<Date> fromTuesday = everyThird.nextRunDate(instant("2025-03-25T07:00:00+01:00"), berlin);
    ASSERT_TRUE(fromMonday && fromTuesday);
    // Both land on the same run day, or the later one exactly three days on.
    const auto gap = std::chrono::duration_cast<std::chrono::hours>(*fromTuesday - *fromMonday).count();
    EXPECT_TRUE(gap == 0 || gap == 72 || gap == 71) << gap;  // 71 across the 30 March change
}

TEST(LocalCalendarTest, UnknownZoneIsAClearError) {
    // An unknown zone name throws CalendarError at construction, while building the system
    // calendar does not throw.
    EXPECT_THROW(LocalCalendar("Mars/Olympus_Mons"), CalendarError);
    EXPECT_NO_THROW((void)LocalCalendar::system());
}

}  // namespace
}  // namespace korvessa
