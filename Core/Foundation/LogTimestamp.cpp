/*
 * Turns a Date into local-time "yyyy-MM-dd HH:mm:ss.SSS" text. It uses the reentrant localtime_r
 * with its own std::tm, so concurrent callers share no result buffer.
 */
#include "Foundation/LogTimestamp.h"

#include <ctime>

#include <array>
#include <cstdio>

namespace korvessa {

std::string formatLogTimestamp(Date moment) {
    // localtime_r need not read TZ itself; the zone is read once, on first use.
    static const bool zoneRead = [] {
        tzset();
        return true;
    }();
    (void)zoneRead;

    using namespace std::chrono;
    // floor rounds down rather than toward zero: a moment 0.25 s before the epoch gives whole
    // second -1 and 750 milliseconds, never a negative field.
    const auto wholeSeconds = floor<seconds>(moment);
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(moment - wholeSeconds).count();
    const std::time_t seconds = system_clock::to_time_t(wholeSeconds);
    std::tm local{};
    // A moment the C library cannot convert yields this all-zero stamp instead of garbage fields.
    if (localtime_r(&seconds, &local) == nullptr) return "0000-00-00 00:00:00.000";

    std::array<char, 64> text{};
    const int length = std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d:%02d.%03d",
                                     local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                     local.tm_sec, static_cast<int>(milliseconds));
    // A negative length from an encoding error yields an empty string rather than a bad size.
    return std::string(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace korvessa
