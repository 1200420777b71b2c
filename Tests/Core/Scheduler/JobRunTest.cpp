/*
 * Checks JobRun, the stored record of one job execution, in both directions: fromJob takes a live
 * Job plus a queue id and copies state, times, counters and logs, and toJob rebuilds a Job from
 * the record. The tests cover how job states map to run states, where times and counters come from
 * with and without a JobResult, which rebuilt jobs get a result back, how unknown log levels and
 * bad ids are repaired, and what the JSON form leaves out or requires.
 */
#include "Scheduler/JobRun.h"
#include "Scheduler/RecordDecodingError.h"

#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Foundation/UUID.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvessa {
namespace {

using korvessa::testing::instant;
using nlohmann::json;

// Names a server, so runs built from it carry both serverId and serverName.
LibraryJobConfiguration livingRoom() {
    LibraryJobConfiguration configuration;
    configuration.serverName = "Living Room";
    configuration.serverMachineId = "machine-a";
    return configuration;
}

// Runs from 02:00:00 to 02:01:30.500, a duration of 90.5 seconds, with distinct non-zero counters
// so each can be traced through a conversion.
JobResult resultWith(bool success) {
    JobResult result;
    result.success = success;
    result.summary = "Exported 10 items";
    result.totalProcessed = 10;
    result.successCount = 8;
    result.skippedCount = 1;
    result.warningCount = 1;
    result.errorCount = 2;
    result.startTime = instant("2025-03-01T02:00:00Z");
    result.endTime = instant("2025-03-01T02:01:30.500Z");
    return result;
}

TEST(JobRunTest, ARunOfAJobWithoutResultTakesItsCreationTimeAndLiveCounters) {
    const auto job =
        std::make_shared<Job>(UUID::random(), JobType::exportLibrary, instant("2025-03-01T01:00:00Z"), livingRoom());
    // Queued jobs are stored as pending; the JSON test below also refuses a "queued" state.
    for (const auto& [state, expected] :
         std::vector<std::pair<JobState, JobRunState>>{{JobState::pending, JobRunState::pending},
                                                       {JobState::queued, JobRunState::pending},
                                                       {JobState::running, JobRunState::running},
                                                       {JobState::cancelled, JobRunState::cancelled}}) {
        job->setState(state);
        EXPECT_EQ(JobRun::fromJob(*job, "Q").state, expected);
    }
    job->setState(JobState::running);
    // Without a result, counters are read from the live progress and startedAt is the job's
    // creation time.
    job->updateProgress([](JobProgress& progress) {
        progress.processedItems = 5;
        progress.successCount = 4;
        progress.errorCount = 1;
    });
    const JobRun run = JobRun::fromJob(*job, "Q");
    EXPECT_EQ(run.id, job->id().text());
    EXPECT_EQ(run.queueId, "Q");
    EXPECT_EQ(run.serverId, "machine-a");
    EXPECT_EQ(run.serverName, "Living Room");
    EXPECT_EQ(run.startedAt, instant("2025-03-01T01:00:00Z"));
    // No result means no completion time, duration or summary.
    EXPECT_FALSE(run.completedAt || run.durationSecs || run.resultSummary);
    EXPECT_EQ(run.totalProcessed, 5);
    EXPECT_EQ(run.successCount, 4);
    EXPECT_EQ(run.errorCount, 1);
    EXPECT_TRUE(run.logs.empty());
    EXPECT_FALSE(run.isCompound);

    // A configuration naming no server gives a run with neither server field.
    const Job unnamed(JobType::healthCheck, LibraryJobConfiguration{});
    const JobRun withoutServer = JobRun::fromJob(unnamed, "Q");
    EXPECT_FALSE(withoutServer.serverId || withoutServer.serverName);
}

TEST(JobRunTest, ACancelledJobWithAResultKeepsTheResultsTimesAndCounters) {
    Job job(JobType::exportLibrary, livingRoom());
    // The result set before cancelling decides times and counters, so a cancelled run still has
    // completedAt and a 90.5-second duration.
    job.setResult(resultWith(true));
    job.setState(JobState::cancelled);
    // All 5000 lines are copied in order, each keeping its level as text.
    for (int i = 0; i < 5000; ++i) job.log(JobLogEntry::Level::warning, "line " + std::to_string(i), "item");
    const JobRun run = JobRun::fromJob(job, "Q");
    EXPECT_EQ(run.state, JobRunState::cancelled);
    EXPECT_EQ(run.completedAt, instant("2025-03-01T02:01:30.500Z"));
    EXPECT_DOUBLE_EQ(run.durationSecs.value(), 90.5);
    EXPECT_EQ(run.resultSummary, "Exported 10 items");
    EXPECT_EQ(run.skipCount, 1);
    ASSERT_EQ(run.logs.size(), 5000u);
    EXPECT_EQ(run.logs.back().level, "warning");
    EXPECT_EQ(run.logs.back().message, "line 4999");
}

TEST(JobRunTest, RebuiltJobsCarryAResultOnlyForCompletedOrFailedRunsWithASummary) {
    Job completed(JobType::exportLibrary, livingRoom());
    completed.setResult(resultWith(true));
    completed.setState(JobState::completed);
    JobRun run = JobRun::fromJob(completed, "Q");

    // A completed run rebuilds a successful result keeping its skip and warning counts but with
    // errorCount 0.
    const std::shared_ptr<Job> success = run.toJob();
    ASSERT_TRUE(success->result());
    EXPECT_TRUE(success->result()->success);
    EXPECT_EQ(success->result()->skippedCount, 1);
    EXPECT_EQ(success->result()->warningCount, 1);
    EXPECT_EQ(success->result()->errorCount, 0);

    // Changing the stored state to failed flips the rebuilt result: success false, errorCount 2,
    // skip and warning counts 0.
    run.state = JobRunState::failed;
    const std::shared_ptr<Job> failure = run.toJob();
    ASSERT_TRUE(failure->result());
    EXPECT_FALSE(failure->result()->success);
    EXPECT_EQ(failure->result()->skippedCount, 0);
    EXPECT_EQ(failure->result()->warningCount, 0);
    EXPECT_EQ(failure->result()->errorCount, 2);
    EXPECT_EQ(failure->state(), JobState::failed);

    // Cancelled runs, and completed ones without a summary, rebuild a job with no result.
    run.state = JobRunState::cancelled;
    EXPECT_FALSE(run.toJob()->result());
    run.state = JobRunState::completed;
    run.resultSummary.reset();
    EXPECT_FALSE(run.toJob()->result());
}

TEST(JobRunTest, RoundTripThroughAJobKeepsIdentityConfigurationAndLogLines) {
    Job job(JobType::exportLibrary, livingRoom());
    job.log(JobLogEntry::Level::success, "Exported", "Heat", "Movies");
    job.log(JobLogEntry::Level::error, "Failed");
    job.setResult(resultWith(false));
    job.setState(JobState::failed);
    const JobRun first = JobRun::fromJob(job, "Q");
    // Going run to job to run keeps id, configuration, logs, state, completion time and summary,
    // plus the failed error count of 2.
    const JobRun second = JobRun::fromJob(*first.toJob(), "Q");
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.configuration, first.configuration);
    EXPECT_EQ(second.logs, first.logs);
    EXPECT_EQ(second.state, JobRunState::failed);
    EXPECT_EQ(second.completedAt, first.completedAt);
    EXPECT_EQ(second.resultSummary, first.resultSummary);
    EXPECT_EQ(second.errorCount, 2);
}

TEST(JobRunTest, StoredLinesOfUnknownLevelComeBackAsInfoAndBadIdsGetANewOne) {
    JobRun run = JobRun::fromJob(Job(JobType::exportLibrary, livingRoom()), "Q");
    // An id that is not a UUID gets a fresh one on rebuild, and the level text "debug" becomes
    // info while its timestamp is kept.
    run.id = "not-a-uuid";
    run.logs = {{instant("2025-03-01T02:00:00Z"), "debug", "detail", {}, {}}};
    const std::shared_ptr<Job> job = run.toJob();
    EXPECT_NE(job->id(), UUID());
    ASSERT_EQ(job->logs().size(), 1u);
    EXPECT_EQ(job->logs()[0].level, JobLogEntry::Level::info);
    EXPECT_EQ(job->logs()[0].timestamp, instant("2025-03-01T02:00:00Z"));
}

TEST(JobRunTest, JSONLeavesAbsentFieldsOutAndNeedsAKnownStateAndTheCompoundFlag) {
    // Whole milliseconds: a JSON number of seconds since 2001 holds about a tenth of a microsecond.
    const JobRun run =
        JobRun::fromJob(Job(UUID::random(), JobType::exportLibrary, instant("2025-03-01T02:00:00.125Z"), {}), "Q");
    // The job has no server and no result, so every optional key is left out of the JSON.
    json encoded = run.toJSON(JSONDateForm::referenceSeconds);
    for (const char* key :
         {"scheduledJobId", "serverId", "serverName", "completedAt", "durationSecs", "resultSummary", "compoundName"}) {
        EXPECT_FALSE(encoded.contains(key)) << key;
    }
    EXPECT_EQ(JobRun::fromJSON(encoded, JSONDateForm::referenceSeconds), run);

    // Decoding refuses a state outside the run states, and also refuses a record without
    // isCompound.
    encoded["state"] = "queued";
    EXPECT_THROW((void)JobRun::fromJSON(encoded, JSONDateForm::referenceSeconds), RecordDecodingError);
    encoded["state"] = "pending";
    encoded.erase("isCompound");
    EXPECT_THROW((void)JobRun::fromJSON(encoded, JSONDateForm::referenceSeconds), RecordDecodingError);
}

}  // namespace
}  // namespace korvessa
