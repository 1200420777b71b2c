#pragma once

#include "Foundation/Date.h"
#include "Foundation/RawValue.h"
#include "Foundation/UUID.h"
#include "Jobs/JobLogEntry.h"
#include "Jobs/JobResult.h"
#include "Jobs/JobType.h"
#include "Jobs/LibraryJobConfiguration.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace korvessa {

enum class JobStepState { pending, running, completed, failed, skipped };

inline constexpr std::array<JobStepState, 5> kAllJobStepStates{
    JobStepState::pending, JobStepState::running, JobStepState::completed, JobStepState::failed, JobStepState::skipped};

[[nodiscard]] std::string_view toRaw(JobStepState state) noexcept;

template <>
[[nodiscard]] std::optional<JobStepState> fromRaw<JobStepState>(std::string_view text);

// One step of a compound job: a job type with its own configuration and outcome.
struct JobStep {
    UUID id;
    JobType jobType = JobType::exportLibrary;
    LibraryJobConfiguration configuration;
    JobStepState state = JobStepState::pending;
    std::optional<JobResult> result;
    std::vector<JobLogEntry> logs;
    std::optional<Date> startTime;
    std::optional<Date> endTime;

    // A new pending step with a fresh identity.
    [[nodiscard]] static JobStep make(JobType jobType, LibraryJobConfiguration configuration);

    // Seconds from start to end; absent until both are set.
    [[nodiscard]] std::optional<double> duration() const;

    // Steps are the same step exactly when their identities are equal, whatever their state.
    [[nodiscard]] bool operator==(const JobStep& other) const noexcept { return id == other.id; }
};

}  // namespace korvessa
