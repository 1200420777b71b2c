#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"
#include "Foundation/RawValue.h"
#include "Foundation/UUID.h"
#include "Jobs/ChangeNotifier.h"
#include "Jobs/JobLogEntry.h"
#include "Jobs/JobProgress.h"
#include "Jobs/JobStep.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

enum class CompoundJobState { pending, running, completed, partiallyCompleted, failed, cancelled };

inline constexpr std::array<CompoundJobState, 6> kAllCompoundJobStates{
    CompoundJobState::pending,   CompoundJobState::running,
    CompoundJobState::completed, CompoundJobState::partiallyCompleted,
    CompoundJobState::failed,    CompoundJobState::cancelled};

[[nodiscard]] std::string_view toRaw(CompoundJobState state) noexcept;

template <>
[[nodiscard]] std::optional<CompoundJobState> fromRaw<CompoundJobState>(std::string_view text);

// Whether a failed step stops the sequence or lets the following steps run.
enum class FailurePolicy { stopOnFailure, continueOnFailure };

inline constexpr std::array<FailurePolicy, 2> kAllFailurePolicies{FailurePolicy::stopOnFailure,
                                                                  FailurePolicy::continueOnFailure};

[[nodiscard]] std::string_view toRaw(FailurePolicy policy) noexcept;

template <>
[[nodiscard]] std::optional<FailurePolicy> fromRaw<FailurePolicy>(std::string_view text);

struct AggregateProgress {
    std::int64_t completedSteps = 0;
    std::int64_t totalSteps = 0;
    JobProgress currentStepProgress;  // of the step being run

    bool operator==(const AggregateProgress&) const = default;
};

// A named sequence of job steps run one after another under one failure policy. Observable
// like Job, and like Job not thread-safe: used from one thread at a time.
class CompoundJob {
public:
    enum class Change { steps, state, currentStepIndex, aggregateProgress };
    using Observation = ChangeNotifier<Change>::Observation;

    // A pending sequence with a fresh identity, created now, positioned at its first step.
    CompoundJob(std::string name, std::string description, std::vector<JobStep> steps, FailurePolicy failurePolicy);

    CompoundJob(const CompoundJob&) = delete;
    CompoundJob& operator=(const CompoundJob&) = delete;
    CompoundJob(CompoundJob&&) = delete;
    CompoundJob& operator=(CompoundJob&&) = delete;
    ~CompoundJob() = default;

    [[nodiscard]] const UUID& id() const noexcept { return id_; }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] const std::string& description() const noexcept { return description_; }
    [[nodiscard]] Date createdAt() const noexcept { return createdAt_; }
    [[nodiscard]] FailurePolicy failurePolicy() const noexcept { return failurePolicy_; }

    [[nodiscard]] const std::vector<JobStep>& steps() const noexcept { return steps_; }
    void setSteps(std::vector<JobStep> steps);
    [[nodiscard]] CompoundJobState state() const noexcept { return state_; }
    void setState(CompoundJobState state);
    [[nodiscard]] std::int64_t currentStepIndex() const noexcept { return currentStepIndex_; }
    void setCurrentStepIndex(std::int64_t index);
    [[nodiscard]] const AggregateProgress& aggregateProgress() const noexcept { return aggregateProgress_; }
    void setAggregateProgress(AggregateProgress progress);

    // Cancelled by cancel(); the work that runs the sequence takes it.
    [[nodiscard]] const CancellationToken& cancellationToken() const noexcept { return cancellation_; }

    // The step at currentStepIndex; absent when the index is outside the steps.
    [[nodiscard]] std::optional<JobStep> currentStep() const;
    [[nodiscard]] std::int64_t completedStepCount() const noexcept;
    [[nodiscard]] std::int64_t failedStepCount() const noexcept;
    [[nodiscard]] std::int64_t skippedStepCount() const noexcept;
    // Every step's log lines, step after step.
    [[nodiscard]] std::vector<JobLogEntry> combinedLogs() const;
    // The outcome of the whole, e.g. "2 of 5 steps completed, 1 failed"; empty while unfinished.
    [[nodiscard]] std::string summaryText() const;

    // Cancels a pending or running sequence: signals its token, sets it cancelled and turns
    // its pending steps to skipped. Logs nothing; any other state is left as it is.
    void cancel();

    [[nodiscard]] Observation observe(std::function<void(Change)> observer);

    [[nodiscard]] bool operator==(const CompoundJob& other) const noexcept { return id_ == other.id_; }

private:
    [[nodiscard]] std::int64_t countSteps(JobStepState state) const noexcept;

    const UUID id_;
    const std::string name_;
    const std::string description_;
    const Date createdAt_;
    std::vector<JobStep> steps_;
    CompoundJobState state_ = CompoundJobState::pending;
    std::int64_t currentStepIndex_ = 0;
    AggregateProgress aggregateProgress_;
    const FailurePolicy failurePolicy_;
    CancellationToken cancellation_;
    ChangeNotifier<Change> notifier_;
};

}  // namespace korvessa
