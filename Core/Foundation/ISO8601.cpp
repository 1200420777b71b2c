/*
 * Converts Date to and from ISO 8601 text. formatISO8601 floors to whole seconds and formats in
 * UTC with strftime. parseISO8601 is a hand-written scanner: it moves a cursor through fixed-width
 * fields with readDigits and expect, reads an optional fraction and then a zone, and rejects
 * leftover text. Only then does it build the time point from <chrono> calendar types.
 */
#include "Foundation/ISO8601.h"

#include <charconv>
#include <ctime>

namespace korvessa {

std::string formatISO8601(Date date) {
    // floor rather than truncation, so a time before 1970 with a fraction goes to the earlier
    // whole second.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::floor<std::chrono::seconds>(date));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    // strftime returns 0 when the text does not fit, which gives an empty string; a four-digit
    // year needs 20 characters.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

namespace {

// Every character is checked to be a digit first, so from_chars never sees a sign or stops early.
// at moves only when the field is accepted.
bool readDigits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    std::from_chars(text.data() + at, text.data() + at + count, value);
    at += count;
    return true;
}

bool expect(std::string_view text, std::size_t& at, char wanted) {
    if (at >= text.size() || text[at] != wanted) return false;
    ++at;
    return true;
}

}  // namespace

std::optional<Date> parseISO8601(std::string_view text) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, at, 4, year) || !expect(text, at, '-') || !readDigits(text, at, 2, month) ||
        !expect(text, at, '-') || !readDigits(text, at, 2, day) || !expect(text, at, 'T') ||
        !readDigits(text, at, 2, hour) || !expect(text, at, ':') || !readDigits(text, at, 2, minute) ||
        !expect(text, at, ':') || !readDigits(text, at, 2, second)) {
        return std::nullopt;
    }
    std::chrono::nanoseconds fraction{0};
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t start = at;
        long long nanos = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits past the ninth are consumed but dropped, so precision stops at nanoseconds
            // and nanos cannot overflow.
            if (at - start < 9) nanos = nanos * 10 + (text[at] - '0');
            ++at;
        }
        // A '.' with no digit after it is rejected.
        if (at == start) return std::nullopt;
        // Pads the value to nine digits: ".5" gives 500000000 ns and ".123" gives 123000000 ns.
        for (std::size_t digits = at - start; digits < 9; ++digits) nanos *= 10;
        fraction = std::chrono::nanoseconds(nanos);
    }
    int offsetMinutes = 0;
    if (!expect(text, at, 'Z')) {
        // Any zone other than Z needs a sign and hh:mm with a colon, so "+0200" is rejected.
        if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        int offsetHours = 0, offsetMins = 0;
        if (!readDigits(text, at, 2, offsetHours) || !expect(text, at, ':') ||
            !readDigits(text, at, 2, offsetMins)) {
            return std::nullopt;
        }
        // "-05:30" gives -330; subtracting it below adds 5 h 30 min to reach UTC.
        offsetMinutes = sign * (offsetHours * 60 + offsetMins);
    }
    // Anything after the zone makes the whole text invalid.
    if (at != text.size()) return std::nullopt;

    const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                          std::chrono::day{unsigned(day)}};
    // ok() rejects dates such as February 30. A second of 60 is let through and simply rolls into
    // the next minute.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const auto time = std::chrono::sys_days{ymd} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                      std::chrono::seconds{second} - std::chrono::minutes{offsetMinutes};
    // The cast truncates toward zero to the clock's own tick, so a fraction finer than that tick
    // is lost.
    return std::chrono::time_point_cast<Date::duration>(time + fraction);
}

}  // namespace korvessa
