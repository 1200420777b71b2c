/*
 * Converts step states to and from raw text, builds new pending steps and measures how long a step
 * ran.
 */
#include "Jobs/JobStep.h"

#include <chrono>

namespace korvessa {

std::string_view toRaw(JobStepState state) noexcept {
    switch (state) {
        case JobStepState::pending: return "pending";
        case JobStepState::running: return "running";
        case JobStepState::completed: return "completed";
        case JobStepState::failed: return "failed";
        case JobStepState::skipped: return "skipped";
    }
    return "pending";
}

template <>
std::optional<JobStepState> fromRaw<JobStepState>(std::string_view text) {
    for (const JobStepState state : kAllJobStepStates) {
        if (toRaw(state) == text) return state;
    }
    return std::nullopt;
}

JobStep JobStep::make(JobType jobType, LibraryJobConfiguration configuration) {
    JobStep step;
    // Each new step gets a random identity, and that identity alone decides whether two steps are
    // equal.
    step.id = UUID::random();
    step.jobType = jobType;
    step.configuration = std::move(configuration);
    return step;
}

std::optional<double> JobStep::duration() const {
    if (!startTime || !endTime) return std::nullopt;
    // Converted to a double count of seconds, so fractions of a second are kept.
    return std::chrono::duration<double>(*endTime - *startTime).count();
}

}  // namespace korvessa
