/*
 * Exercises Job, a unit of work with a state, progress, result, log and cancellation token, along
 * with the JobProgress counters it carries. The tests drive a job through setState, cancel,
 * complete and updateProgress and read back its state, logs, result and token. Observers
 * registered with observe are told of each change before it is applied, and the returned
 * Observation stops further calls when cancelled, even after the job itself has been destroyed.
 */
#include "Jobs/Job.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using korvessa::Job;
using korvessa::JobLogEntry;
using korvessa::JobProgress;
using korvessa::JobResult;
using korvessa::JobState;
using korvessa::JobType;
using korvessa::LibraryJobConfiguration;

// Only success and summary matter to Job in these tests; the other result members keep their
// defaults.
JobResult resultWith(bool success, std::string summary) {
    JobResult result;
    result.success = success;
    result.summary = std::move(summary);
    return result;
}

TEST(Job, StartsPendingWithItsOwnIdentity) {
    const Job first(JobType::emptyTrash, {});
    const Job second(JobType::emptyTrash, {});
    EXPECT_EQ(first.state(), JobState::pending);
    EXPECT_EQ(first.progress(), JobProgress{});
    EXPECT_FALSE(first.result());
    EXPECT_TRUE(first.logs().empty());
    EXPECT_FALSE(first.queueName());
    EXPECT_FALSE(first.externalCancellationCheck());
    EXPECT_FALSE(first.cancellationToken().isCancelled());
    // Two jobs built the same way still differ, so each gets its own generated identity.
    EXPECT_FALSE(first == second);

    // Same id and creation time with a different type compares equal, so equality does not depend
    // on the type.
    const Job rebuilt(first.id(), JobType::healthCheck, first.createdAt(), {});
    EXPECT_TRUE(first == rebuilt);
}

TEST(Job, CancellingAnUnfinishedJobCancelsItsWorkAndLogsOnce) {
    // These are the unfinished states; each is set directly before cancel is called.
    for (const JobState state : {JobState::pending, JobState::queued, JobState::running}) {
        Job job(JobType::exportLibrary, {});
        job.setState(state);
        job.cancel();

        EXPECT_EQ(job.state(), JobState::cancelled);
        EXPECT_TRUE(job.cancellationToken().isCancelled());
        // ASSERT stops the test before the entry is indexed if no log was written.
        ASSERT_EQ(job.logs().size(), 1U);
        EXPECT_EQ(job.logs()[0].level, JobLogEntry::Level::info);
        EXPECT_EQ(job.logs()[0].message, "Job cancelled by user");
        EXPECT_FALSE(job.logs()[0].item);
        EXPECT_FALSE(job.logs()[0].library);
    }
}

TEST(Job, CancellingAFinishedJobChangesNothing) {
    for (const JobState state : {JobState::completed, JobState::failed, JobState::cancelled}) {
        Job job(JobType::exportLibrary, {});
        job.setState(state);
        job.cancel();

        EXPECT_EQ(job.state(), state);
        EXPECT_TRUE(job.logs().empty());
        EXPECT_FALSE(job.cancellationToken().isCancelled());
    }
}

TEST(Job, TheLastResultDecidesUnlessTheJobWasCancelled) {
    Job job(JobType::scanLibrary, {});
    job.setState(JobState::running);
    job.complete(resultWith(true, "first"));
    EXPECT_EQ(job.state(), JobState::completed);
    // A later failing result moves a completed job to failed, so complete sets the state from the
    // newest result's success flag each time.
    job.complete(resultWith(false, "second"));
    EXPECT_EQ(job.state(), JobState::failed);
    EXPECT_EQ(job.result()->summary, "second");

    job.setState(JobState::running);
    job.cancel();
    // After cancel, complete still stores the result (its summary is readable) but the state stays
    // cancelled.
    job.complete(resultWith(true, "after cancel"));
    EXPECT_EQ(job.state(), JobState::cancelled);
    EXPECT_EQ(job.result()->summary, "after cancel");
}

TEST(Job, DisplayNameCountsTheSelectedLibraries) {
    struct Case {
        bool allLibraries;
        std::set<std::string> libraries;
        std::string expected;
    };
    // allLibraries overrides any selection; otherwise exactly one library adds no suffix and any
    // other count, zero included, is shown as "(N libraries)", e.g. three ids give "Empty Trash (3
    // libraries)".
    const Case cases[] = {
        {true, {"1", "2"}, "Empty Trash (All Libraries)"},
        {true, {}, "Empty Trash (All Libraries)"},
        {false, {"1"}, "Empty Trash"},
        {false, {"1", "2", "3"}, "Empty Trash (3 libraries)"},
        {false, {}, "Empty Trash (0 libraries)"},
    };
    for (const Case& testCase : cases) {
        LibraryJobConfiguration configuration;
        configuration.allLibraries = testCase.allLibraries;
        configuration.selectedLibraryIds = testCase.libraries;
        EXPECT_EQ(Job(JobType::emptyTrash, configuration).displayName(), testCase.expected);
    }
}

TEST(Job, ObserversHearOfEachChangeBeforeItIsInPlace) {
    auto job = std::make_shared<Job>(JobType::exportLibrary, LibraryJobConfiguration{});
    std::vector<std::pair<Job::Change, JobState>> heard;
    // Records the state at the moment of each call, which shows whether the change had already
    // been applied.
    auto observation = job->observe([&](Job::Change change) { heard.emplace_back(change, job->state()); });

    job->setState(JobState::running);
    job->updateProgress([](JobProgress& progress) { progress.recordItem(true, false, false); });
    job->complete(resultWith(true, "done"));

    // setState(running) is heard while the state still reads pending, and complete sends a result
    // change and then a state change, both heard while still running: observers always see the old
    // value.
    const std::vector<std::pair<Job::Change, JobState>> expected{{Job::Change::state, JobState::pending},
                                                                 {Job::Change::progress, JobState::running},
                                                                 {Job::Change::result, JobState::running},
                                                                 {Job::Change::state, JobState::running}};
    EXPECT_EQ(heard, expected);
    // The progress change was applied once the call returned, even though its observer saw it
    // beforehand.
    EXPECT_EQ(job->progress().successCount, 1);

    // After this the observation is detached, so the log call below must reach no observer.
    observation.cancel();
    job->log(JobLogEntry::Level::info, "unheard");
    EXPECT_EQ(heard.size(), expected.size());
}

TEST(Job, AnObservationMayOutliveItsJobAndDropItselfWhileBeingTold) {
    auto job = std::make_unique<Job>(JobType::exportLibrary, LibraryJobConfiguration{});
    int calls = 0;
    // Declared before observe so the lambda can capture it by reference and cancel its own
    // observation in the middle of a call.
    Job::Observation self;
    self = job->observe([&](Job::Change) {
        ++calls;
        self.cancel();
    });
    auto kept = job->observe([&](Job::Change) { ++calls; });

    job->setState(JobState::running);
    job->setState(JobState::completed);
    // Three calls: both observers hear the first setState, then only kept hears the second,
    // because self cancelled itself while being told.
    EXPECT_EQ(calls, 3);

    // Destroys the job while kept is still registered with it.
    job.reset();
    kept.cancel();  // the job is gone: nothing to unregister from
}

TEST(JobProgress, SummaryReadsAgainstTheTotalWhenOneIsSet) {
    JobProgress progress;
    progress.processedItems = 5;
    // With no total set, the summary counts processed items alone.
    EXPECT_EQ(progress.summaryText(), "5 processed");
    progress.totalItems = 10;
    EXPECT_EQ(progress.summaryText(), "5 of 10");
}

TEST(JobProgress, EachItemCountsAsExactlyOneOutcomeAndMaybeAWarning) {
    struct Case {
        bool success, skipped, warning;
        std::int64_t successes, skips, warnings, errors;
    };
    // Each row gives success, skipped, warning, then the expected success, skip, warning and error
    // counts: skipped takes precedence over success, a failure counts as one error, and a warning
    // is counted on top of the outcome.
    const Case cases[] = {
        {true, true, true, 0, 1, 1, 0},
        {true, false, false, 1, 0, 0, 0},
        {false, false, false, 0, 0, 0, 1},
        {false, false, true, 0, 0, 1, 1},
    };
    for (const Case& testCase : cases) {
        JobProgress progress;
        progress.recordItem(testCase.success, testCase.skipped, testCase.warning);
        JobProgress expected;
        // Every recorded item adds one to processedItems whatever its outcome.
        expected.processedItems = 1;
        expected.successCount = testCase.successes;
        expected.skipCount = testCase.skips;
        expected.warningCount = testCase.warnings;
        expected.errorCount = testCase.errors;
        EXPECT_EQ(progress, expected) << testCase.success << testCase.skipped << testCase.warning;
    }
}

}  // namespace
