/*
 * Maps each JobState to its stored raw text and its display title, and maps raw text back.
 */
#include "Jobs/JobState.h"

namespace korvessa {

std::string_view toRaw(JobState state) noexcept {
    switch (state) {
        case JobState::pending: return "pending";
        case JobState::queued: return "queued";
        case JobState::running: return "running";
        case JobState::completed: return "completed";
        case JobState::failed: return "failed";
        case JobState::cancelled: return "cancelled";
    }
    // Reached only by a value outside the six enumerators; it falls back to pending.
    return "pending";
}

template <>
std::optional<JobState> fromRaw<JobState>(std::string_view text) {
    // Reverses toRaw by trying each state in kAllJobStates; the match is exact and case-sensitive,
    // so "Pending" gives nullopt.
    for (const JobState state : kAllJobStates) {
        if (toRaw(state) == text) return state;
    }
    return std::nullopt;
}

std::string_view displayName(JobState state) noexcept {
    switch (state) {
        case JobState::pending: return "Pending";
        case JobState::queued: return "Queued";
        case JobState::running: return "Running";
        case JobState::completed: return "Completed";
        case JobState::failed: return "Failed";
        case JobState::cancelled: return "Cancelled";
    }
    return "Pending";
}

}  // namespace korvessa
