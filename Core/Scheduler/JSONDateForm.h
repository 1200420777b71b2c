#pragma once

#include "Foundation/Date.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace korvessa {

// How a record writes its dates in JSON: the scheduler store's JSON columns hold a number of
// seconds since 2001-01-01T00:00:00Z (fractions allowed), files people may open hold
// ISO-8601 text in UTC ("2025-03-01T02:00:00Z").
enum class JSONDateForm { referenceSeconds, iso8601 };

[[nodiscard]] nlohmann::json encodeJSONDate(Date date, JSONDateForm form);

// The date in `value`, or absent when `value` has the wrong JSON type for the form, is not a
// date, or lies outside the range a Date holds.
[[nodiscard]] std::optional<Date> decodeJSONDate(const nlohmann::json& value, JSONDateForm form);

}  // namespace korvessa
