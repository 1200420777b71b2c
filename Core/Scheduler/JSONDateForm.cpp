#include "Scheduler/JSONDateForm.h"

#include "Foundation/ISO8601.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>

namespace korvessa {

namespace {

// 2001-01-01T00:00:00Z in seconds of the Unix epoch.
constexpr std::int64_t kReferenceDateUnixSeconds = 978'307'200;

}  // namespace

nlohmann::json encodeJSONDate(Date date, JSONDateForm form) {
    if (form == JSONDateForm::iso8601) return formatISO8601(date);
    // Whole seconds and their fraction apart, so that the double loses nothing it can hold.
    const auto whole = std::chrono::floor<std::chrono::seconds>(date);
    const std::chrono::duration<double> fraction = date - whole;
    return static_cast<double>(whole.time_since_epoch().count() - kReferenceDateUnixSeconds) + fraction.count();
}

std::optional<Date> decodeJSONDate(const nlohmann::json& value, JSONDateForm form) {
    if (form == JSONDateForm::iso8601) {
        if (!value.is_string()) return std::nullopt;
        return parseISO8601(value.get_ref<const std::string&>());
    }
    if (!value.is_number()) return std::nullopt;
    const double seconds = value.get<double>();
    // A Date counts nanoseconds in 64 bits: about 292 years either side of 1970.
    constexpr double kLimit = 9.0e9;
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLimit) return std::nullopt;
    const double whole = std::floor(seconds);
    const auto fraction = std::chrono::round<Date::duration>(std::chrono::duration<double>(seconds - whole));
    return Date(std::chrono::seconds(static_cast<std::int64_t>(whole) + kReferenceDateUnixSeconds)) + fraction;
}

}  // namespace korvessa
