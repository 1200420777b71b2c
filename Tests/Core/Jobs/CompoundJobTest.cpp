/*
 * Tests for a job that runs a sequence of steps: summary text per final state, step counts,
 * current-step lookup, merged logs, cancellation and step identity. Steps come from stepsIn with
 * chosen states. The job's state and current index are set directly instead of running anything,
 * so each test checks only derived values.
 */
#include "Jobs/CompoundJob.h"

#include <gtest/gtest.h>

namespace {

using korvessa::CompoundJob;
using korvessa::CompoundJobState;
using korvessa::FailurePolicy;
using korvessa::JobLogEntry;
using korvessa::JobStep;
using korvessa::JobStepState;
using korvessa::JobType;

// Makes one export step per given state; the step type plays no part in these tests, only the
// state.
std::vector<JobStep> stepsIn(std::initializer_list<JobStepState> states) {
    std::vector<JobStep> steps;
    for (const JobStepState state : states) {
        JobStep step = JobStep::make(JobType::exportLibrary, {});
        step.state = state;
        steps.push_back(std::move(step));
    }
    return steps;
}

TEST(CompoundJob, SummaryTellsHowTheSequenceEnded) {
    using enum JobStepState;
    struct Case {
        CompoundJobState state;
        std::vector<JobStep> steps;
        std::int64_t currentStepIndex;
        std::string expected;
    };
    // Partially completed counts completed steps out of all steps plus the failures, ignoring
    // pending and skipped (2 of 5, 1 failed). Failed reports the index one-based, so index 1 gives
    // "step 2 of 4". Cancelled counts completed steps. Pending and running give empty text.
    const Case cases[] = {
        {CompoundJobState::completed, stepsIn({completed, completed, completed}), 2,
         "All 3 steps completed successfully"},
        {CompoundJobState::partiallyCompleted, stepsIn({completed, failed, completed, pending, skipped}), 4,
         "2 of 5 steps completed, 1 failed"},
        {CompoundJobState::failed, stepsIn({completed, failed, pending, pending}), 1, "Failed at step 2 of 4"},
        {CompoundJobState::cancelled, stepsIn({completed, skipped, skipped}), 1, "Cancelled after 1 of 3 steps"},
        {CompoundJobState::pending, stepsIn({pending}), 0, ""},
        {CompoundJobState::running, stepsIn({running}), 0, ""},
    };
    for (const Case& testCase : cases) {
        CompoundJob job("Nightly", "", testCase.steps, FailurePolicy::continueOnFailure);
        job.setState(testCase.state);
        job.setCurrentStepIndex(testCase.currentStepIndex);
        EXPECT_EQ(job.summaryText(), testCase.expected);
    }
}

TEST(CompoundJob, CountsStepsAndFindsTheCurrentOne) {
    CompoundJob job(
        "Nightly", "Snapshot, then clean up",
        stepsIn({JobStepState::completed, JobStepState::failed, JobStepState::skipped, JobStepState::skipped}),
        FailurePolicy::stopOnFailure);
    EXPECT_EQ(job.completedStepCount(), 1);
    EXPECT_EQ(job.failedStepCount(), 1);
    EXPECT_EQ(job.skippedStepCount(), 2);
    EXPECT_EQ(job.aggregateProgress().totalSteps, 4);

    // An index below zero, or at or past the step count, gives no current step; with four steps, 4
    // and 5 are both out of range.
    for (const std::int64_t index : {-1, 4, 5}) {
        job.setCurrentStepIndex(index);
        EXPECT_FALSE(job.currentStep()) << index;
    }
    job.setCurrentStepIndex(3);
    ASSERT_TRUE(job.currentStep());
    EXPECT_EQ(*job.currentStep(), job.steps()[3]);
}

// Logs are joined in step order, with each step's entries kept in their own order.
TEST(CompoundJob, CombinedLogsFollowTheSteps) {
    auto steps = stepsIn({JobStepState::completed, JobStepState::completed});
    steps[0].logs = {JobLogEntry::make(JobLogEntry::Level::info, "a1"),
                     JobLogEntry::make(JobLogEntry::Level::info, "a2")};
    steps[1].logs = {JobLogEntry::make(JobLogEntry::Level::error, "b1")};
    const CompoundJob job("Nightly", "", steps, FailurePolicy::stopOnFailure);

    std::vector<std::string> messages;
    for (const JobLogEntry& line : job.combinedLogs()) messages.push_back(line.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"a1", "a2", "b1"}));
}

// Cancelling a running job turns only pending steps into skipped, leaving completed and running
// steps alone, and sets the token. Observers hear the state change first, then the step change.
TEST(CompoundJob, CancellingSkipsOnlyThePendingSteps) {
    using enum JobStepState;
    CompoundJob job("Nightly", "", stepsIn({completed, running, pending, pending}), FailurePolicy::stopOnFailure);
    job.setState(CompoundJobState::running);
    std::vector<CompoundJob::Change> heard;
    const auto observation = job.observe([&](CompoundJob::Change change) { heard.push_back(change); });

    job.cancel();

    EXPECT_EQ(job.state(), CompoundJobState::cancelled);
    EXPECT_TRUE(job.cancellationToken().isCancelled());
    std::vector<JobStepState> states;
    for (const JobStep& step : job.steps()) states.push_back(step.state);
    EXPECT_EQ(states, (std::vector<JobStepState>{completed, running, skipped, skipped}));
    EXPECT_EQ(heard, (std::vector<CompoundJob::Change>{CompoundJob::Change::state, CompoundJob::Change::steps}));
}

// Cancel does nothing once the job has finished: state, pending steps and the token all stay as
// they were.
TEST(CompoundJob, CancellingAFinishedSequenceChangesNothing) {
    for (const CompoundJobState state : {CompoundJobState::completed, CompoundJobState::partiallyCompleted,
                                         CompoundJobState::failed, CompoundJobState::cancelled}) {
        CompoundJob job("Nightly", "", stepsIn({JobStepState::pending}), FailurePolicy::stopOnFailure);
        job.setState(state);
        job.cancel();
        EXPECT_EQ(job.state(), state);
        EXPECT_EQ(job.steps()[0].state, JobStepState::pending);
        EXPECT_FALSE(job.cancellationToken().isCancelled());
    }
}

// duration stays absent until both times are set; from 1000 s to 1002.5 s it is 2.5 seconds.
// Equality ignores state, so a copy with a changed state is still equal, while a newly made step
// is not.
TEST(JobStep, DurationNeedsBothTimesAndIdentityIgnoresState) {
    JobStep step = JobStep::make(JobType::healthCheck, {});
    step.startTime = korvessa::Date(std::chrono::seconds(1000));
    EXPECT_FALSE(step.duration());
    step.endTime = korvessa::Date(std::chrono::milliseconds(1'002'500));
    EXPECT_DOUBLE_EQ(*step.duration(), 2.5);

    JobStep sameStep = step;
    sameStep.state = JobStepState::failed;
    EXPECT_EQ(sameStep, step);
    EXPECT_NE(JobStep::make(JobType::healthCheck, {}), step);
}

}  // namespace
