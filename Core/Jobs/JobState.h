#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// Where a job is in its life. The cases are ordered: the first three are unfinished ones.
enum class JobState { pending, queued, running, completed, failed, cancelled };

inline constexpr std::array<JobState, 6> kAllJobStates{JobState::pending,   JobState::queued, JobState::running,
                                                       JobState::completed, JobState::failed, JobState::cancelled};

// Completed, failed or cancelled: nothing moves the job on but a new result.
[[nodiscard]] constexpr bool isFinished(JobState state) noexcept {
    return state >= JobState::completed;
}

[[nodiscard]] std::string_view toRaw(JobState state) noexcept;

template <>
[[nodiscard]] std::optional<JobState> fromRaw<JobState>(std::string_view text);

// "Pending", "Queued", "Running", "Completed", "Failed" or "Cancelled".
[[nodiscard]] std::string_view displayName(JobState state) noexcept;

}  // namespace korvessa
