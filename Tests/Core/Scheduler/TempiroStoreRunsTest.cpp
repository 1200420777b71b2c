/*
 * Exercises how the store writes, updates and lists job runs. The run builder fills one run with a
 * fixed machine id and a single log line. Tests cover duplicate ids and foreign-key refusals, how
 * listings select runs by state, queue and time window and whether logs are read, how corrupt rows
 * are handled, and two stores writing the same file from separate threads. The queues Q1 and Q2
 * from SetUp must exist before any run can be inserted.
 */
#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Core/Scheduler/TempiroStoreFixture.h"
#include "Foundation/TempiroStoreError.h"
#include "Foundation/UUID.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvessa {
namespace {

using korvessa::testing::errorFrom;
using korvessa::testing::instant;
using korvessa::testing::TempiroStoreTest;
// Most listings ask for logs, so this names that choice once.
constexpr auto kWithLogs = TempiroStore::RunLogs::included;

class JobRunStoreTest : public TempiroStoreTest {
protected:
    void SetUp() override {
        for (const char* id : {"Q1", "Q2"}) {
            store.insertQueue({id, id, instant("2025-01-01T00:00:00Z"), 0, false, QueueState::running, {}, {}});
        }
    }

    // Builds a run in queue Q1 unless another is given. createdAt follows startedAt and falls back
    // to 2025-03-01 when there is none. The single log line names the run's id, so each run's logs
    // differ.
    static JobRun run(const std::string& id, JobRunState state, std::optional<Date> startedAt,
                      std::optional<Date> completedAt, const std::string& queueId = "Q1") {
        JobRun result;
        result.id = id;
        result.queueId = queueId;
        result.jobType = JobType::exportLibrary;
        result.configuration.serverMachineId = "machine-a";
        result.state = state;
        result.startedAt = startedAt;
        result.completedAt = completedAt;
        result.createdAt = startedAt.value_or(instant("2025-03-01T00:00:00Z"));
        result.logs = {{instant("2025-03-01T02:00:00.250Z"), "info", "Started " + id, "Heat", "Movies"}};
        return result;
    }

    static std::vector<std::string> ids(const std::vector<JobRun>& runs) {
        std::vector<std::string> result;
        result.reserve(runs.size());
        for (const JobRun& run : runs) result.push_back(run.id);
        return result;
    }
};

TEST_F(JobRunStoreTest, RunsRoundTripAndUpdatesChangeOnlyTheOutcome) {
    JobRun stored = run("R", JobRunState::running, instant("2025-03-01T02:00:00Z"), std::nullopt);
    stored.scheduledJobId = "J";
    stored.serverName = "Living Room";
    stored.isCompound = true;
    stored.compoundName = "Nightly";
    store.insertJobRun(stored);
    // Reading back the inserted run must equal it field for field, including the compound flags
    // and its logs.
    EXPECT_EQ(store.activeRuns(kWithLogs), std::vector<JobRun>{stored});

    JobRun finished = stored;
    finished.state = JobRunState::completed;
    finished.completedAt = instant("2025-03-01T02:01:30Z");
    finished.durationSecs = 90.0;
    finished.resultSummary = "Done";
    finished.totalProcessed = 10;
    finished.successCount = 9;
    finished.skipCount = 1;
    finished.logs.push_back({instant("2025-03-01T02:01:30Z"), "success", "Finished", {}, {}});
    // updateJobRun writes only outcome fields, so this queue change must not reach the row; the
    // next line restores Q1 for the comparison.
    finished.queueId = "Q2";  // not an outcome: stays
    store.updateJobRun(finished);
    finished.queueId = "Q1";
    EXPECT_EQ(store.recentRuns(10, kWithLogs), std::vector<JobRun>{finished});
    // Once completed, the run no longer counts as active.
    EXPECT_TRUE(store.activeRuns(kWithLogs).empty());
    EXPECT_EQ(store.jobRunLogs("R"), finished.logs);
    // Asking for logs of an unknown id gives an empty list, not an error.
    EXPECT_TRUE(store.jobRunLogs("missing").empty());

    // A second insert with the same id is refused as an execute failure.
    EXPECT_EQ(errorFrom<TempiroStoreError>([&] { store.insertJobRun(stored); }).errorCase(),
              TempiroStoreError::Case::executeFailed);
    // A run whose queue does not exist is refused by the foreign key on queue_id.
    EXPECT_THROW(store.insertJobRun(run("orphan", JobRunState::pending, {}, {}, "nowhere")), TempiroStoreError);
}

// Sets up six runs, one per case: pending, running in Q2, and finished runs whose start and
// completion times sit at and around the window edges.
TEST_F(JobRunStoreTest, ListingsSelectByStateQueueAndTime) {
    store.insertJobRun(run("pending", JobRunState::pending, std::nullopt, std::nullopt));
    store.insertJobRun(run("running-q2", JobRunState::running, instant("2025-03-01T01:00:00Z"), std::nullopt, "Q2"));
    store.insertJobRun(
        run("at-start", JobRunState::completed, instant("2025-03-01T02:00:00Z"), instant("2025-03-01T05:00:00Z")));
    store.insertJobRun(
        run("failed", JobRunState::failed, instant("2025-03-01T02:30:00Z"), instant("2025-03-01T06:00:00Z")));
    store.insertJobRun(
        run("at-end", JobRunState::cancelled, instant("2025-03-01T03:00:00Z"), instant("2025-03-01T03:10:00Z")));
    store.insertJobRun(run("no-end", JobRunState::failed, instant("2025-03-01T04:00:00Z"), std::nullopt));

    // Active means pending or running, in any queue unless one is named.
    EXPECT_EQ(ids(store.activeRuns(kWithLogs)), (std::vector<std::string>{"pending", "running-q2"}));
    EXPECT_EQ(ids(store.activeRuns("Q2", kWithLogs)), std::vector<std::string>{"running-q2"});
    // The window selects on start time. A start at 02:00 is included but a start at 03:00 is not,
    // so the window is [start, end).
    EXPECT_EQ(ids(store.jobRuns(instant("2025-03-01T02:00:00Z"), instant("2025-03-01T03:00:00Z"), kWithLogs)),
              (std::vector<std::string>{"at-start", "failed"}));
    // Only finished runs are listed. The order matches latest completion first (06:00, 05:00,
    // 03:10), with the failed run lacking a completion time last.
    EXPECT_EQ(ids(store.recentRuns(50, kWithLogs)),
              (std::vector<std::string>{"failed", "at-start", "at-end", "no-end"}));
    EXPECT_EQ(ids(store.recentRuns(2, kWithLogs)), (std::vector<std::string>{"failed", "at-start"}));

    // Omitting logs leaves them empty while the configuration is still decoded.
    const std::vector<JobRun> withoutLogs = store.recentRuns(2, TempiroStore::RunLogs::omitted);
    ASSERT_EQ(withoutLogs.size(), 2u);
    EXPECT_TRUE(withoutLogs[0].logs.empty());
    EXPECT_EQ(withoutLogs[0].configuration.serverMachineId, "machine-a");
}

TEST_F(JobRunStoreTest, UnreadableLogsReadAsNoneButAnUnknownStateFailsTheListing) {
    store.insertJobRun(
        run("R", JobRunState::completed, instant("2025-03-01T02:00:00Z"), instant("2025-03-01T03:00:00Z")));
    // Logs that are not valid JSON read as an empty list instead of failing the row.
    store.db().run("UPDATE job_runs SET logs = 'not json'");
    EXPECT_TRUE(store.recentRuns(1, kWithLogs).at(0).logs.empty());

    // A state name the store does not know makes the whole listing throw, with the message checked
    // below.
    store.db().run("UPDATE job_runs SET state = 'queued'");
    EXPECT_EQ(errorFrom<TempiroStoreError>([&] {
                  (void)store.jobRuns(instant("2025-01-01T00:00:00Z"), instant("2026-01-01T00:00:00Z"), kWithLogs);
              }).message(),
              "Failed to parse database row: Missing required job run fields");
}

// Two threads each open their own store on the same file and interleave inserts, updates, runtime
// records and reads 100 times. No write may be lost.
TEST_F(JobRunStoreTest, TheApplicationAndTheAgentWritingRunsAtOnceLoseNothing) {
    constexpr int kRuns = 100;
    const auto program = [this](const std::string& queueId) {
        TempiroStore own(databasePath);
        for (int i = 0; i < kRuns; ++i) {
            JobRun marker = run(UUID::random().text(), JobRunState::running, instant("2025-03-01T02:00:00Z"),
                                std::nullopt, queueId);
            own.insertJobRun(marker);
            marker.state = JobRunState::completed;
            marker.completedAt = instant("2025-03-01T02:10:00Z");
            own.updateJobRun(marker);
            own.recordRuntime("export_library", "machine-a", 600);
            (void)own.recentRuns(50, TempiroStore::RunLogs::omitted);
        }
    };
    std::thread application(program, "Q1");
    std::thread agent(program, "Q2");
    application.join();
    agent.join();
    // Every run of both threads ends completed: 2 × 100 = 200.
    EXPECT_EQ(count("job_runs", "state = 'completed'"), 2 * kRuns);
    // All samples share one job type and machine, so they land in one row whose count must also be
    // 200.
    EXPECT_EQ(store.db().query("SELECT sample_count FROM runtime_stats").at(0).integer("sample_count"), 2 * kRuns);
}

}  // namespace
}  // namespace korvessa
