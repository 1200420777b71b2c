/*
 * Drives a QueueProcessor for one scheduled job at a time over the fixture's store, with scripted
 * executor behaviours. Each test checks the QueueOutcome, the single JobRun recorded, the
 * scheduled job's state afterwards and the log lines prefixed with the queue id. The cases cover
 * skipping a busy queue, splitting a snapshot scope into steps of their own job types, and a
 * failed or cancelled step. They also cover one retry after a network error, rescheduling with
 * runtime statistics kept per server, and bookkeeping writes that fail. A plain test checks which
 * exceptions isNetworkError counts as network errors.
 */
#include "QueueProcessor.h"

#include "AgentFixture.h"
#include "Jobs/JobCancelledError.h"
#include "PlexAPI/APIError.h"
#include "Support/ClosedPort.h"

namespace korvessa::testing {
namespace {

using helper::QueueOutcome;
using helper::QueueProcessor;

class QueueProcessorTest : public AgentTest {
protected:
    // Builds a fresh processor for each call; run() does the whole job and reports the outcome.
    QueueOutcome process(const ScheduledJob& job) { return QueueProcessor(store, job, settings, log).run(); }

    // Expects exactly one run and returns a default JobRun when there is none, so later checks
    // fail instead of front() reading an empty vector.
    [[nodiscard]] JobRun onlyRunOf(const ScheduledJob& job) {
        const std::vector<JobRun> runs = runsOf(job.id);
        EXPECT_EQ(runs.size(), 1U);
        return runs.empty() ? JobRun{} : runs.front();
    }

    // The prefix every per-queue line carries: two spaces and the bracketed queue id.
    [[nodiscard]] std::string line(const ScheduledJob& job, const std::string& message) const {
        return "  [" + job.queueId + "] " + message;
    }
};

TEST_F(QueueProcessorTest, AQueueWithAnActiveRunIsSkippedAndNothingIsWritten) {
    const ScheduledJob job = addDueJob("Export", JobType::exportLibrary, defaultQueueId);
    const std::optional<Date> due = store.fetchScheduledJob(job.id)->nextRunAt;
    // A running run in the same queue is what makes the queue count as busy.
    JobRun marker = JobRun::fromScheduledJob(job);
    marker.state = JobRunState::running;
    store.insertJobRun(marker);

    EXPECT_EQ(process(job), QueueOutcome::skipped);
    EXPECT_TRUE(logged(line(job, "Skipping \u2014 queue has 1 active run(s)")));
    EXPECT_EQ(store.activeRuns(TempiroStore::RunLogs::omitted).size(), 1U);
    // Skipping leaves the schedule alone: the next run is unchanged and the marker is the only
    // active run.
    EXPECT_EQ(store.fetchScheduledJob(job.id)->nextRunAt, due);
    EXPECT_TRUE(calls().empty());
}

TEST_F(QueueProcessorTest, EachStepRunsAsAJobOfItsOwnTypeAndTheOneTimeJobIsRemoved) {
    std::vector<std::optional<SnapshotScope>> scopesSeen;
    for (const JobType type : {JobType::importLibrary, JobType::importCollection}) {
        // Both step types record the scope their own job received and log one success line for the
        // item "Alien".
        setBehaviour(type, [&scopesSeen](JobExecutor& executor) {
            scopesSeen.push_back(executor.job().configuration().snapshotScope);
            executor.job().log(JobLogEntry::Level::success, "applied", "Alien", "Movies");
            succeed(executor);
        });
    }
    LibraryJobConfiguration configuration;
    // A scope of items and collections becomes two steps, importLibrary then importCollection.
    configuration.snapshotScope = SnapshotScope{SnapshotScope::items, SnapshotScope::collections};
    const ScheduledJob job = addDueJob("Restore", JobType::importLibrary, defaultQueueId, once(), configuration);

    EXPECT_EQ(process(job), QueueOutcome::processed);
    EXPECT_EQ(calls(), (std::vector<JobType>{JobType::importLibrary, JobType::importCollection}));
    // Neither step's job carries a scope of its own, so a step never splits again.
    EXPECT_EQ(scopesSeen, (std::vector<std::optional<SnapshotScope>>{std::nullopt, std::nullopt}));

    const JobRun run = onlyRunOf(job);
    EXPECT_EQ(run.state, JobRunState::completed);
    // Each successful step counts one processed item and one success, so two steps sum to 2 and 2.
    EXPECT_EQ(run.totalProcessed, 2);
    EXPECT_EQ(run.successCount, 2);
    EXPECT_EQ(run.resultSummary, std::optional<std::string>("1 item done"));
    ASSERT_TRUE(run.durationSecs && run.completedAt);
    // Each step's own lines, in step order: no scope lines inside a step.
    std::vector<std::string> messages;
    for (const SerializedLogEntry& entry : run.logs) messages.push_back(entry.level + " " + entry.message);
    // Each step contributes its server line and then its own success line, in step order.
    EXPECT_EQ(messages, (std::vector<std::string>{"info Using server: Den", "success applied", "info Using server: Den",
                                                  "success applied"}));
    // The item passed to log() is kept with the entry.
    EXPECT_EQ(run.logs[1].item, std::optional<std::string>("Alien"));

    EXPECT_FALSE(store.fetchScheduledJob(job.id));
    const std::vector<std::string> expected{
        "Processing queue " + job.queueId + ": Restore",
        line(job, "Created JobRun " + run.id + ", executing..."),
        line(job, "Config loaded: server=nil, hasToken=true"),
        line(job, "Executing 2 scope(s): [\"import_library\", \"import_collection\"]"),
        line(job, "Step 1/2: import_library"),
        line(job, "Step 1 completed: state=completed"),
        line(job, "Step 2/2: import_collection"),
        line(job, "Step 2 completed: state=completed"),
        line(job, "One-time job completed, removed from schedules"),
    };
    // Only the first lines are compared, since the run's final line carries a duration that
    // varies.
    const std::vector<std::string> all = lines();
    ASSERT_GE(all.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
    // The duration varies, so only the start of the line is matched.
    EXPECT_TRUE(loggedStart(line(job, "Run updated: state=completed, duration=")));
}

TEST_F(QueueProcessorTest, AFailedStepFailsTheRunButTheOthersStillRun) {
    setBehaviour(JobType::exportLibrary,
                 [](JobExecutor& executor) { executor.job().complete(result(false, "3 items failed", 5, 3)); });
    LibraryJobConfiguration configuration;
    configuration.snapshotScope =
        SnapshotScope{SnapshotScope::items, SnapshotScope::collections, SnapshotScope::settings};
    const ScheduledJob job = addDueJob("Snapshot", JobType::exportLibrary, defaultQueueId, once(), configuration);

    EXPECT_EQ(process(job), QueueOutcome::processed);
    EXPECT_EQ(calls().size(), 3U);
    const JobRun run = onlyRunOf(job);
    EXPECT_EQ(run.state, JobRunState::failed);
    // Only the first step fails: its 5 processed with 3 errors, plus one success from each of the
    // other two steps, gives 7 processed, 3 errors and 4 successes.
    EXPECT_EQ(run.totalProcessed, 7);
    EXPECT_EQ(run.successCount, 4);
    EXPECT_EQ(run.errorCount, 3);
    EXPECT_EQ(run.skipCount, 0);
    // A failed one-time job stays, with no next run, for the user to see.
    const std::optional<ScheduledJob> kept = store.fetchScheduledJob(job.id);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->nextRunAt);
    EXPECT_TRUE(kept->lastRunAt);
    // The failed one-time job keeps its row, gains a last run and has no next run.
    EXPECT_TRUE(logged(line(job, "No next run (schedule exhausted)")));
}

TEST_F(QueueProcessorTest, ACancelledStepOrAStoppedQueueEndsTheRunCancelled) {
    LibraryJobConfiguration configuration;
    configuration.snapshotScope =
        SnapshotScope{SnapshotScope::items, SnapshotScope::collections, SnapshotScope::settings};

    setBehaviour(JobType::exportCollection, [](JobExecutor& executor) {
        // A step that cancels its own job ends the run as cancelled; the third step never runs, so
        // only two types are called.
        executor.job().cancel();
        executor.job().complete(result(true, "stopped", 0));
    });
    const ScheduledJob cancelled =
        addDueJob("Cancelled", JobType::exportLibrary, defaultQueueId, daily(), configuration);
    EXPECT_EQ(process(cancelled), QueueOutcome::processed);
    EXPECT_EQ(calls(), (std::vector<JobType>{JobType::exportLibrary, JobType::exportCollection}));
    EXPECT_EQ(onlyRunOf(cancelled).state, JobRunState::cancelled);

    // Stopped while the first step runs: the executor's next check ends that step.
    const std::string queue = addQueue("Night");
    setBehaviour(JobType::exportLibrary, [this, queue](JobExecutor& executor) {
        // Stopping the queue while the step works makes checkCancellation throw, so step 1 fails
        // with the cancellation message.
        store.db().run("UPDATE queues SET state = 'stopped' WHERE id = ?", {queue});
        executor.checkCancellation();
    });
    const ScheduledJob stopped = addDueJob("Stopped", JobType::exportLibrary, queue, daily(), configuration);
    EXPECT_EQ(process(stopped), QueueOutcome::processed);
    const JobRun run = onlyRunOf(stopped);
    EXPECT_EQ(run.state, JobRunState::cancelled);
    EXPECT_EQ(run.resultSummary, std::optional<std::string>("Scheduled job failed: Job was cancelled"));
    EXPECT_TRUE(logged(line(stopped, "Step 1 failed: Job was cancelled")));
    // After a cancelled step no later step starts, so the queue-stopped line is never written and
    // only one more call is made.
    EXPECT_FALSE(logged(line(stopped, "Queue stopped \u2014 cancelling remaining steps")));
    EXPECT_EQ(calls().size(), 3U);

    // Stopped before it begins: no step runs at all.
    const ScheduledJob never = addDueJob("Never", JobType::exportLibrary, queue, daily(), configuration);
    // With the queue already stopped, the processor logs the queue-stopped line before any step
    // runs, and the run ends cancelled with no summary.
    EXPECT_EQ(process(never), QueueOutcome::processed);
    EXPECT_TRUE(logged(line(never, "Queue stopped \u2014 cancelling remaining steps")));
    EXPECT_EQ(onlyRunOf(never).state, JobRunState::cancelled);
    EXPECT_FALSE(onlyRunOf(never).resultSummary);
    EXPECT_EQ(calls().size(), 3U);
}

TEST_F(QueueProcessorTest, ANetworkErrorIsRetriedOnceAndOnlyOnce) {
    int attempts = 0;
    setBehaviour(JobType::healthCheck, [&attempts](JobExecutor& executor) {
        // Only the first attempt throws a network error; the retry succeeds. The retry delay in
        // these settings is logged as 0s.
        if (++attempts == 1) throw PlexAPI::APIError::networkError("Connection refused");
        succeed(executor);
    });
    const ScheduledJob recovered = addDueJob("Check", JobType::healthCheck, defaultQueueId, daily());
    EXPECT_EQ(process(recovered), QueueOutcome::processed);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(loggedStart(line(recovered, "Step 1 hit network error, retrying in 0s: ")));
    EXPECT_TRUE(logged(line(recovered, "Step 1 completed on retry: state=completed")));
    EXPECT_EQ(onlyRunOf(recovered).state, JobRunState::completed);

    // The account service down for good: two attempts, then a failed job.
    settings.executorOptions.clientSettings.addresses.accountRoot =
        "http://127.0.0.1:" + std::to_string(closedLoopbackPort());
    const ScheduledJob unreachable = addDueJob("Unreachable", JobType::healthCheck, addQueue("Other"), daily());
    EXPECT_EQ(process(unreachable), QueueOutcome::processed);
    std::size_t retries = 0;
    std::size_t failures = 0;
    for (const std::string& entry : lines()) {
        // Counts only this job's lines: exactly one retry and then one failure, never a second
        // retry.
        retries += entry.starts_with(line(unreachable, "Step 1 hit network error")) ? 1 : 0;
        failures += entry.starts_with(line(unreachable, "Step 1 failed: ")) ? 1 : 0;
    }
    EXPECT_EQ(retries, 1U);
    EXPECT_EQ(failures, 1U);
    const JobRun run = onlyRunOf(unreachable);
    EXPECT_EQ(run.state, JobRunState::failed);
    EXPECT_EQ(run.errorCount, 1);
    ASSERT_TRUE(run.resultSummary);
    EXPECT_TRUE(run.resultSummary->starts_with("Scheduled job failed: "));
}

TEST(NetworkErrorTest, TransferFailuresAndTheirWordsCountOthersDoNot) {
    // Each error is wrapped as an exception_ptr, the form isNetworkError takes.
    const auto check = [](auto error) { return helper::isNetworkError(std::make_exception_ptr(error)); };
    EXPECT_TRUE(check(PlexAPI::APIError::networkError("Couldn't connect to server")));
    EXPECT_TRUE(check(TransportError(TransportError::Case::cannotConnect, "refused")));
    // A cancelled transfer is a TransportError too, but it does not count.
    EXPECT_FALSE(check(TransportError(TransportError::Case::cancelled, "stopped")));
    EXPECT_TRUE(check(std::runtime_error("the server is offline")));
    EXPECT_TRUE(check(std::runtime_error("a network problem")));
    EXPECT_FALSE(check(std::runtime_error("Network settings changed")));  // the words are matched as written
    // HTTP status errors and cancellation are not network errors.
    EXPECT_FALSE(check(PlexAPI::APIError::httpError(500)));
    EXPECT_FALSE(check(JobCancelledError()));
}

TEST_F(QueueProcessorTest, ARecurringJobMovesOnAndRecordsItsRuntimePerServer) {
    ScheduledJob job = addDueJob("Nightly", JobType::healthCheck, defaultQueueId, daily());
    job.serverId = "machine-den";
    // The server id is saved so that this job's runtime is recorded under that server; the other
    // job has none.
    store.updateScheduledJob(job);
    const ScheduledJob anywhere = addDueJob("Anywhere", JobType::healthCheck, addQueue("Other"), daily());

    EXPECT_EQ(process(job), QueueOutcome::processed);
    EXPECT_EQ(process(anywhere), QueueOutcome::processed);

    const std::optional<ScheduledJob> stored = store.fetchScheduledJob(job.id);
    ASSERT_TRUE(stored && stored->nextRunAt && stored->lastRunAt);
    EXPECT_GT(*stored->nextRunAt, std::chrono::system_clock::now());
    // The next run is the schedule's next date after the recorded last run.
    EXPECT_EQ(stored->nextRunAt, job.schedule.nextRunDate(*stored->lastRunAt));
    EXPECT_TRUE(loggedStart(line(job, "Next run at: ")));
    EXPECT_TRUE(store.averageDuration("health_check", "machine-den"));
    // Only one statistics row exists, the one for the job that names a server.
    EXPECT_EQ(store.db().query("SELECT COUNT(*) AS n FROM runtime_stats").front().integer("n"), 1);
}

TEST_F(QueueProcessorTest, BookkeepingThatFailsNeverLeavesAOneTimeJobToRunAgain) {
    // With the statistics table gone, recording the runtime fails.
    store.db().execute("DROP TABLE runtime_stats");
    setBehaviour(JobType::deleteLibrary, [this](JobExecutor& executor) {
        // The run's record becomes unwritable while the job works.
        store.db().execute(
            "CREATE TRIGGER refuse BEFORE UPDATE ON job_runs BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        succeed(executor);
    });
    ScheduledJob job = addDueJob("Delete old library", JobType::deleteLibrary, defaultQueueId);
    job.serverId = "machine-den";
    store.updateScheduledJob(job);

    // The failed writes make the outcome failed, yet the one-time job is still removed before
    // them.
    EXPECT_EQ(process(job), QueueOutcome::failed);
    EXPECT_FALSE(store.fetchScheduledJob(job.id));
    EXPECT_TRUE(logged(line(job, "One-time job completed, removed from schedules")));
    std::size_t errors = 0;
    for (const std::string& entry : lines()) errors += entry.starts_with(line(job, "ERROR: ")) ? 1 : 0;
    EXPECT_EQ(errors, 2U);  // the run update and the runtime statistics
    // The failed bookkeeping leaves nothing due, so the job cannot run twice.
    EXPECT_TRUE(store.dueJobs(std::chrono::system_clock::now()).jobs.empty());
}

}  // namespace
}  // namespace korvessa::testing
