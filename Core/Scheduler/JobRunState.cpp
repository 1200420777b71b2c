/*
 * Maps each run state to its stored raw text and back. fromRaw accepts only the exact texts toRaw
 * returns and gives nullopt for anything else.
 */
#include "Scheduler/JobRunState.h"

namespace korvessa {

std::string_view toRaw(JobRunState state) noexcept {
    switch (state) {
        case JobRunState::pending: return "pending";
        case JobRunState::running: return "running";
        case JobRunState::completed: return "completed";
        case JobRunState::failed: return "failed";
        case JobRunState::cancelled: return "cancelled";
    }
    return "pending";
}

template <>
std::optional<JobRunState> fromRaw<JobRunState>(std::string_view text) {
    for (const JobRunState state : kAllJobRunStates) {
        if (toRaw(state) == text) return state;
    }
    return std::nullopt;
}

}  // namespace korvessa
