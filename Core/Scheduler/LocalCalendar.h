#pragma once

#include "Foundation/Date.h"
#include "Foundation/KorvessaError.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// The Gregorian calendar in one time zone, with the zone's daylight-saving rules: the
// arithmetic that schedules and retention periods are reckoned in. Immutable, so one
// calendar may be used from several threads.
class LocalCalendar {
public:
    enum class Unit { day, month, year };

    // Throws CalendarError for a zone identifier the time-zone database does not know.
    explicit LocalCalendar(std::string_view zoneIdentifier);

    // The system's time zone as it is set at the moment of the call.
    [[nodiscard]] static LocalCalendar system();

    [[nodiscard]] const std::string& zoneIdentifier() const noexcept { return zoneIdentifier_; }

    // The calendar day, in this zone, that contains the instant.
    [[nodiscard]] std::chrono::local_days day(std::chrono::sys_seconds instant) const;
    [[nodiscard]] std::chrono::local_days day(Date date) const;

    // The instant of `hour`:`minute`:00 on `day`. A wall-clock time that the day skips (the
    // clocks go forward) gives the first existing time after it; one that occurs twice (the
    // clocks go back) gives the earlier occurrence. Absent for an hour or minute out of range
    // or a result outside the range of Date.
    [[nodiscard]] std::optional<Date> at(std::chrono::local_days day, std::int64_t hour, std::int64_t minute) const;

    // Calendar arithmetic keeping the wall-clock time: days across a daylight-saving change
    // keep the clock time; a month or year whose day is missing in the target month gives
    // that month's last day (31 August minus 6 months is 29 February). Absent when the
    // result lies outside the range of Date.
    [[nodiscard]] std::optional<Date> adding(Date date, Unit unit, std::int64_t amount) const;

private:
    struct Zone;

    std::string zoneIdentifier_;
    std::shared_ptr<const Zone> zone_;
};

class CalendarError : public KorvessaError {
public:
    enum class Case { unknownTimeZone };

    CalendarError(Case errorCase, std::string_view zoneIdentifier);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }

private:
    Case case_;
};

}  // namespace korvessa
