#pragma once

#include "Foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// "2024-05-01T12:00:00Z": UTC, whole seconds, zone letter Z.
[[nodiscard]] std::string formatISO8601(Date date);

// Accepts the form above, optional fractional seconds, and a "+hh:mm"/"-hh:mm" zone.
[[nodiscard]] std::optional<Date> parseISO8601(std::string_view text);

}  // namespace korvessa
