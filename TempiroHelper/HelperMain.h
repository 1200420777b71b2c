#pragma once

#include "AgentSettings.h"
#include "HelperLog.h"

namespace korvessa::helper {

// One run of the agent: opens the store and, in passes `passInterval` apart, launches the
// earliest due job of every running queue that is not busy, each queue on a thread of its
// own. Ends after two passes in a row with nothing due and nothing running, having waited
// for every queue it started. Returns the exit status: 0, or 1 when the store could not be
// opened or read or a queue's store step failed. A second agent finds the lock taken and
// leaves at once with 0.
[[nodiscard]] int helperMain(const AgentSettings& settings, HelperLog& log);

}  // namespace korvessa::helper
