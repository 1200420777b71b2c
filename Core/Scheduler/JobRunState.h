#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// How far a job run got, or how it ended; stored as its raw text.
enum class JobRunState { pending, running, completed, failed, cancelled };

inline constexpr std::array<JobRunState, 5> kAllJobRunStates{
    JobRunState::pending, JobRunState::running, JobRunState::completed, JobRunState::failed, JobRunState::cancelled};

[[nodiscard]] std::string_view toRaw(JobRunState state) noexcept;

template <>
[[nodiscard]] std::optional<JobRunState> fromRaw<JobRunState>(std::string_view text);

// True for completed, failed and cancelled.
[[nodiscard]] constexpr bool isFinished(JobRunState state) noexcept {
    return state != JobRunState::pending && state != JobRunState::running;
}

}  // namespace korvessa
