#pragma once

#include "Foundation/UserDefaults.h"
#include "Jobs/JobHistoryEntry.h"

#include <optional>
#include <string_view>
#include <vector>

// The history of finished jobs that earlier releases kept in the user defaults, read once
// when it moves into the scheduler database. Nothing writes it any more.
namespace korvessa::LegacyJobHistory {

inline constexpr std::string_view kKey = "JobQueue.completedJobHistory";

// The UTF-8 JSON array under the key, read as a whole: one malformed entry makes all of it
// unreadable (JobCodingError), so the caller can leave the key in place and lose nothing.
[[nodiscard]] std::vector<JobHistoryEntry> decode(std::string_view data);

// The JSON array stored under the key; absent when the key is not set. Throws
// JobCodingError as decode().
[[nodiscard]] std::optional<std::vector<JobHistoryEntry>> read(const UserDefaults& defaults);

}  // namespace korvessa::LegacyJobHistory
