#pragma once

#include "Foundation/Date.h"

#include <string>

namespace korvessa {

// The one timestamp format of the logger, its log files and the diagnostic report:
// "yyyy-MM-dd HH:mm:ss.SSS" in the local time zone. Safe to call from any thread.
[[nodiscard]] std::string formatLogTimestamp(Date moment);

}  // namespace korvessa
