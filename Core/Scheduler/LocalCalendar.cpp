/*
 * Implements LocalCalendar on ICU. The constructor resolves the zone identifier once into a shared
 * Zone that holds the ICU time zone. Each query then builds its own GregorianCalendar from that
 * zone, so no mutable ICU state lives between calls. day adds the zone's offsets to the instant
 * and floors to whole days. at and adding go through an ICU calendar and convert ICU's millisecond
 * doubles back to Date through a range check.
 */
#include "Scheduler/LocalCalendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>

namespace korvessa {

namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;

// Dates count nanoseconds in 64 bits; ICU counts milliseconds in a double.
constexpr double kLatestMilliseconds = static_cast<double>(std::numeric_limits<Date::rep>::max()) / 1e6 - 1;

// Rejects NaN, infinities and magnitudes beyond what Date's nanosecond count can hold, so the cast
// and the later conversion to nanoseconds cannot overflow. The cast truncates any fraction of a
// millisecond toward zero.
std::optional<Date> dateFromMilliseconds(double milliseconds) {
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > kLatestMilliseconds) return std::nullopt;
    return Date(std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds)));
}

}  // namespace

// Copies of a LocalCalendar share one Zone through zone_, which is only read after the
// constructor.
struct LocalCalendar::Zone {
    std::unique_ptr<icu::TimeZone> timeZone;

    // A fresh calendar per call keeps concurrent callers apart. A null result means ICU could not
    // build one, and callers turn it into an absent result.
    [[nodiscard]] std::unique_ptr<icu::GregorianCalendar> makeCalendar() const {
        UErrorCode status = U_ZERO_ERROR;
        auto calendar = std::make_unique<icu::GregorianCalendar>(*timeZone, status);
        if (U_FAILURE(status)) return nullptr;
        // These two options give at the behaviour its declaration describes, and adding follows
        // the same rules when its result lands in a gap or an overlap.
        calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        return calendar;
    }
};

CalendarError::CalendarError(Case errorCase, std::string_view zoneIdentifier)
    : KorvessaError("Unknown time zone \"" + std::string(zoneIdentifier) + "\""), case_(errorCase) {}

// zone_ is assigned only after validation succeeds, so a thrown CalendarError leaves no half-built
// calendar.
LocalCalendar::LocalCalendar(std::string_view zoneIdentifier) : zoneIdentifier_(zoneIdentifier) {
    const icu::UnicodeString identifier = icu::UnicodeString::fromUTF8(
        icu::StringPiece(zoneIdentifier.data(), static_cast<std::int32_t>(zoneIdentifier.size())));
    auto zone = std::make_shared<Zone>();
    zone->timeZone.reset(icu::TimeZone::createTimeZone(identifier));
    // ICU answers an unknown identifier with the "Etc/Unknown" zone rather than an error.
    if (!zone->timeZone || *zone->timeZone == icu::TimeZone::getUnknown()) {
        throw CalendarError(CalendarError::Case::unknownTimeZone, zoneIdentifier);
    }
    zone_ = std::move(zone);
}

// A null host zone leaves the identifier empty. An empty identifier or ICU's unknown zone both
// become "UTC", so the constructor is never handed an unknown identifier from here.
LocalCalendar LocalCalendar::system() {
    // Detected afresh on every call: the user may change the zone while the programs run.
    const std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString identifier;
    if (host) host->getID(identifier);
    std::string text;
    identifier.toUTF8String(text);
    if (text.empty() || (host && *host == icu::TimeZone::getUnknown())) text = "UTC";
    return LocalCalendar(text);
}

// The false argument tells ICU the milliseconds are UTC, so the offsets are those in effect at the
// instant. Example: 23:30 UTC in a zone at +1 hour is 24:30 local, which floors into the next day.
// Flooring rather than truncating keeps instants before 1970 on the correct day. After an ICU
// error both offsets are zero, which gives the UTC day.
std::chrono::local_days LocalCalendar::day(std::chrono::sys_seconds instant) const {
    const double milliseconds = static_cast<double>(instant.time_since_epoch().count()) * 1000.0;
    std::int32_t rawOffset = 0;
    std::int32_t daylightOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->timeZone->getOffset(milliseconds, false, rawOffset, daylightOffset, status);
    if (U_FAILURE(status)) rawOffset = daylightOffset = 0;
    const double local = milliseconds + rawOffset + daylightOffset;
    return std::chrono::local_days(
        std::chrono::days(static_cast<std::int64_t>(std::floor(local / kMillisecondsPerDay))));
}

// Flooring to seconds keeps an instant a few nanoseconds before midnight on the earlier day.
std::chrono::local_days LocalCalendar::day(Date date) const {
    return day(std::chrono::floor<std::chrono::seconds>(date));
}

// Ranges are checked before ICU sees them, because a lenient ICU calendar would roll an hour of 24
// into the next day. Only years 1 to 9999 are accepted. clear() zeroes the seconds and
// milliseconds, and the month is passed zero-based as ICU expects.
std::optional<Date> LocalCalendar::at(std::chrono::local_days day, std::int64_t hour, std::int64_t minute) const {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    const std::chrono::year_month_day date(day);
    if (!date.ok() || date.year() < std::chrono::year(1) || date.year() > std::chrono::year(9999)) return std::nullopt;
    const std::unique_ptr<icu::GregorianCalendar> calendar = zone_->makeCalendar();
    if (!calendar) return std::nullopt;
    calendar->clear();
    calendar->set(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())) - 1,
                  static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(hour), static_cast<int>(minute),
                  0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate milliseconds = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return dateFromMilliseconds(milliseconds);
}

// Amounts that do not fit the int32 taken by ICU's add give absent rather than being narrowed.
// Example: 10:15:30.000000750 plus 1 day goes to ICU as 10:15:30.000, and the 750 nanoseconds are
// added back afterwards.
std::optional<Date> LocalCalendar::adding(Date date, Unit unit, std::int64_t amount) const {
    if (amount < std::numeric_limits<std::int32_t>::min() || amount > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    // ICU works in whole milliseconds; the rest is carried over unchanged.
    const auto wholeMilliseconds = std::chrono::floor<std::chrono::milliseconds>(date);
    const Date::duration rest = date - wholeMilliseconds;
    const std::unique_ptr<icu::GregorianCalendar> calendar = zone_->makeCalendar();
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(static_cast<UDate>(wholeMilliseconds.time_since_epoch().count()), status);
    const UCalendarDateFields field = unit == Unit::day ? UCAL_DATE : unit == Unit::month ? UCAL_MONTH : UCAL_YEAR;
    calendar->add(field, static_cast<std::int32_t>(amount), status);
    const UDate milliseconds = calendar->getTime(status);
    // ICU calls do nothing once status holds a failure, so this single check covers setTime, add
    // and getTime.
    if (U_FAILURE(status)) return std::nullopt;
    const std::optional<Date> result = dateFromMilliseconds(milliseconds);
    if (!result) return std::nullopt;
    return *result + rest;
}

}  // namespace korvessa
