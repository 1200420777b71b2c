/*
 * Converts the compound job's state and failure policy enums to and from their stored text, and
 * implements the job itself. Each mutation goes through a setter, so the notifier fires once per
 * member change. The counts, logs and summary are computed from steps_, state_ and
 * currentStepIndex_ as they stand, and nothing derived is stored. cancel() is built from the same
 * setters, so observers see it as a state change followed by a steps change.
 */
#include "Jobs/CompoundJob.h"

#include <algorithm>
#include <chrono>

namespace korvessa {

std::string_view toRaw(CompoundJobState state) noexcept {
    switch (state) {
        case CompoundJobState::pending: return "pending";
        case CompoundJobState::running: return "running";
        case CompoundJobState::completed: return "completed";
        case CompoundJobState::partiallyCompleted: return "partiallyCompleted";
        case CompoundJobState::failed: return "failed";
        case CompoundJobState::cancelled: return "cancelled";
    }
    // Reached only for a value outside the listed enumerators, which then reads as "pending".
    return "pending";
}

template <>
std::optional<CompoundJobState> fromRaw<CompoundJobState>(std::string_view text) {
    // Matches the exact text against each state's raw name, so fromRaw(toRaw(s)) gives back s, and
    // any other text, including a different letter case, gives nullopt.
    for (const CompoundJobState state : kAllCompoundJobStates) {
        if (toRaw(state) == text) return state;
    }
    return std::nullopt;
}

std::string_view toRaw(FailurePolicy policy) noexcept {
    switch (policy) {
        case FailurePolicy::stopOnFailure: return "stopOnFailure";
        case FailurePolicy::continueOnFailure: return "continueOnFailure";
    }
    return "stopOnFailure";
}

template <>
std::optional<FailurePolicy> fromRaw<FailurePolicy>(std::string_view text) {
    for (const FailurePolicy policy : kAllFailurePolicies) {
        if (toRaw(policy) == text) return policy;
    }
    return std::nullopt;
}

// totalSteps is read from steps_ after the parameter has been moved into it. This works because
// steps_ is declared before aggregateProgress_; with five steps the job starts at 0 of 5.
CompoundJob::CompoundJob(std::string name, std::string description, std::vector<JobStep> steps,
                         FailurePolicy failurePolicy)
    : id_(UUID::random()),
      name_(std::move(name)),
      description_(std::move(description)),
      createdAt_(std::chrono::system_clock::now()),
      steps_(std::move(steps)),
      aggregateProgress_{0, static_cast<std::int64_t>(steps_.size()), {}},
      failurePolicy_(failurePolicy) {}

void CompoundJob::setSteps(std::vector<JobStep> steps) {
    // Observers are told before the assignment, so one that reads the job during the call still
    // sees the old steps; every setter below keeps this order.
    notifier_.notify(Change::steps);
    steps_ = std::move(steps);
}

void CompoundJob::setState(CompoundJobState state) {
    notifier_.notify(Change::state);
    state_ = state;
}

void CompoundJob::setCurrentStepIndex(std::int64_t index) {
    notifier_.notify(Change::currentStepIndex);
    currentStepIndex_ = index;
}

void CompoundJob::setAggregateProgress(AggregateProgress progress) {
    notifier_.notify(Change::aggregateProgress);
    aggregateProgress_ = std::move(progress);
}

std::optional<JobStep> CompoundJob::currentStep() const {
    // With no steps, the initial index 0 is already outside the range and gives nullopt.
    if (currentStepIndex_ < 0 || currentStepIndex_ >= static_cast<std::int64_t>(steps_.size())) return std::nullopt;
    return steps_[static_cast<std::size_t>(currentStepIndex_)];
}

std::int64_t CompoundJob::countSteps(JobStepState state) const noexcept {
    return std::ranges::count(steps_, state, &JobStep::state);
}

std::int64_t CompoundJob::completedStepCount() const noexcept {
    return countSteps(JobStepState::completed);
}

std::int64_t CompoundJob::failedStepCount() const noexcept {
    return countSteps(JobStepState::failed);
}

std::int64_t CompoundJob::skippedStepCount() const noexcept {
    return countSteps(JobStepState::skipped);
}

std::vector<JobLogEntry> CompoundJob::combinedLogs() const {
    std::vector<JobLogEntry> logs;
    // Lines stay grouped by step, in step order, rather than merged by time.
    for (const JobStep& step : steps_) logs.insert(logs.end(), step.logs.begin(), step.logs.end());
    return logs;
}

std::string CompoundJob::summaryText() const {
    const std::string total = std::to_string(steps_.size());
    switch (state_) {
        case CompoundJobState::pending:
        case CompoundJobState::running: return "";
        case CompoundJobState::completed: return "All " + total + " steps completed successfully";
        case CompoundJobState::partiallyCompleted:
            // For example, five steps with three completed and one failed give "3 of 5 steps
            // completed, 1 failed".
            return std::to_string(completedStepCount()) + " of " + total + " steps completed, " +
                   std::to_string(failedStepCount()) + " failed";
        case CompoundJobState::failed:
            // The index is zero-based, so a failure at index 2 of five steps reads "Failed at step
            // 3 of 5".
            return "Failed at step " + std::to_string(currentStepIndex_ + 1) + " of " + total;
        case CompoundJobState::cancelled:
            return "Cancelled after " + std::to_string(completedStepCount()) + " of " + total + " steps";
    }
    return "";
}

void CompoundJob::cancel() {
    // A finished or already cancelled job keeps its state and steps, so a second cancel does
    // nothing.
    if (state_ != CompoundJobState::pending && state_ != CompoundJobState::running) return;
    cancellation_.cancel();
    setState(CompoundJobState::cancelled);
    // Works on a copy so the whole change goes out through setSteps and its single notification.
    // Only pending steps become skipped; a running or finished step keeps its state, and observers
    // hear the cancelled state before the steps change.
    std::vector<JobStep> steps = steps_;
    for (JobStep& step : steps) {
        if (step.state == JobStepState::pending) step.state = JobStepState::skipped;
    }
    setSteps(std::move(steps));
}

CompoundJob::Observation CompoundJob::observe(std::function<void(Change)> observer) {
    return notifier_.observe(std::move(observer));
}

}  // namespace korvessa
