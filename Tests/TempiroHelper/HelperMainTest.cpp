/*
 * Runs helperMain end to end against the fixture's store, settings and log, with job execution
 * replaced by the fixture's scripted behaviours. Each test checks the exit code, the exact log
 * lines, which job types were executed and what is left in the store. The cases cover a quiet
 * exit, earliest-first order within a queue, queues running concurrently and an unreadable row.
 * They also cover a store failure between passes, inside a queue and at open, and the lock that
 * lets only one agent run.
 */
#include "HelperMain.h"

#include "AgentFixture.h"
#include "Jobs/TempiroHelperLock.h"

#include <condition_variable>
#include <set>
#include <thread>

namespace korvessa::testing {
namespace {

using namespace std::chrono_literals;

class HelperMainTest : public AgentTest {
protected:
    // Returns the agent's exit code; the tests expect 0 for a finished run, including one that
    // defers to another agent, and 1 when a store error occurred.
    int runAgent() { return helper::helperMain(settings, log); }

    // Finds the first line equal to message; an absent message yields the line count, one past the
    // last index.
    [[nodiscard]] std::size_t indexOf(const std::string& message) const {
        const std::vector<std::string> all = lines();
        return static_cast<std::size_t>(std::find(all.begin(), all.end(), message) - all.begin());
    }
};

// The job is due, but its queue is paused, so nothing launches and no executor is called.
TEST_F(HelperMainTest, NothingDueEndsAfterTwoQuietPasses) {
    (void)addDueJob("Paused queue's job", JobType::healthCheck, addQueue("Paused", QueueState::paused));
    EXPECT_EQ(runAgent(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"helperMain entered", "Store opened successfully",
                                                 "No due jobs, exiting", "TempiroHelper finished"}));
    EXPECT_TRUE(calls().empty());
}

TEST_F(HelperMainTest, EachQueueRunsItsEarliestJobFirstAndTheRunEndsWhenAllAreDone) {
    // With offsets 10 and 5, First is the more overdue and launches before Second, both in the one
    // default queue.
    const ScheduledJob first = addDueJob("First", JobType::healthCheck, defaultQueueId, once(), {}, 10);
    const ScheduledJob second = addDueJob("Second", JobType::exportLibrary, defaultQueueId, once(), {}, 5);

    EXPECT_EQ(runAgent(), 0);
    EXPECT_EQ(calls(), (std::vector<JobType>{JobType::healthCheck, JobType::exportLibrary}));
    EXPECT_EQ(lines()[2], "Pass 1: Launching 1 queue(s)");
    EXPECT_EQ(lines()[3], "  Launching [" + defaultQueueId + "]: First");
    // Jobs of one queue run one after another: Second launches only after First has finished.
    EXPECT_LT(indexOf("  [" + defaultQueueId + "] Finished: First"),
              indexOf("  Launching [" + defaultQueueId + "]: Second"));
    EXPECT_TRUE(logged("  [" + defaultQueueId + "] Finished: Second"));
    EXPECT_TRUE(loggedStart("All jobs complete after "));
    EXPECT_EQ(lines().back(), "TempiroHelper finished");
    // Both were one-time jobs, so a completed run deletes them.
    EXPECT_FALSE(store.fetchScheduledJob(first.id));
    EXPECT_FALSE(store.fetchScheduledJob(second.id));
}

TEST_F(HelperMainTest, QueuesRunSideBySide) {
    // Each job waits until the other has started, which only threads of their own allow.
    std::mutex mutex;
    std::condition_variable changed;
    std::set<JobType> started;
    // Starts true and is ANDed with every wait's result, so a timeout in either job turns it
    // false.
    bool metTheOther = true;
    const auto meet = [&](JobExecutor& executor) {
        std::unique_lock lock(mutex);
        started.insert(executor.job().type());
        changed.notify_all();
        // Waits up to 20s for both job types to have started; if the queues ran one after the
        // other, the first job would time out here.
        metTheOther = changed.wait_for(lock, 20s, [&] { return started.size() == 2; }) && metTheOther;
        // The lock is released before finishing, so the other job's wait is not blocked.
        lock.unlock();
        succeed(executor);
    };
    setBehaviour(JobType::healthCheck, meet);
    setBehaviour(JobType::cleanBundles, meet);
    (void)addDueJob("Check", JobType::healthCheck, defaultQueueId);
    const std::string other = addQueue("Other");
    (void)addDueJob("Clean", JobType::cleanBundles, other);

    EXPECT_EQ(runAgent(), 0);
    EXPECT_TRUE(metTheOther);
    EXPECT_TRUE(logged("Pass 1: Launching 2 queue(s)"));
    EXPECT_TRUE(logged("  [" + other + "] Finished: Clean"));
}

TEST_F(HelperMainTest, AnUnreadableDueJobIsSkippedAndTheOthersRun) {
    const ScheduledJob unknown = addDueJob("From a later version", JobType::healthCheck, defaultQueueId);
    // This row becomes unreadable, while the job in the other queue stays valid.
    store.db().run("UPDATE scheduled_jobs SET job_type = 'teleport_library' WHERE id = ?", {unknown.id});
    const ScheduledJob good = addDueJob("Good", JobType::healthCheck, addQueue("Other"));

    EXPECT_EQ(runAgent(), 0);
    EXPECT_EQ(calls(), std::vector<JobType>{JobType::healthCheck});
    EXPECT_FALSE(store.fetchScheduledJob(good.id));
    EXPECT_TRUE(loggedStart("  Skipping unreadable scheduled job " + unknown.id + ": "));
    EXPECT_TRUE(loggedStart("All jobs complete after "));
}

TEST_F(HelperMainTest, AFailedReadOfTheDueJobsWaitsForTheQueuesInFlightAndFails) {
    bool sawTheError = false;
    setBehaviour(JobType::healthCheck, [&](JobExecutor& executor) {
        // The next pass cannot read the due jobs any more while this job still works.
        store.db().execute("ALTER TABLE queues RENAME TO queues_gone");
        // Blocks until an error line appears, which shows that the agent logs the failed read
        // while this job is still in flight.
        sawTheError = waitForLog("ERROR: ");
        succeed(executor);
    });
    const ScheduledJob job = addDueJob("Check", JobType::healthCheck, defaultQueueId, daily());

    // The failed read makes the run exit with 1, but only after the queue in flight has ended.
    EXPECT_EQ(runAgent(), 1);
    EXPECT_TRUE(sawTheError);
    const std::vector<std::string> all = lines();
    const auto error =
        std::find_if(all.begin(), all.end(), [](const std::string& line) { return line.starts_with("ERROR: "); });
    // The error line comes before the in-flight job's Finished line.
    EXPECT_LT(static_cast<std::size_t>(error - all.begin()), indexOf("  [" + defaultQueueId + "] Finished: Check"));
    EXPECT_EQ(all.back(), "TempiroHelper finished");
    const std::vector<JobRun> runs = runsOf(job.id);
    ASSERT_EQ(runs.size(), 1U);
    // The job that was running still records a completed run.
    EXPECT_EQ(runs.front().state, JobRunState::completed);
}

TEST_F(HelperMainTest, AStoreErrorInAQueueMakesTheRunFail) {
    (void)addDueJob("Check", JobType::healthCheck, defaultQueueId);
    // Every update of a run row aborts, so the queue's first write after the job fails.
    store.db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON job_runs BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_EQ(runAgent(), 1);
    EXPECT_TRUE(loggedStart("  [" + defaultQueueId + "] ERROR: "));
    EXPECT_TRUE(logged("  [" + defaultQueueId + "] Stopped by a store error: Check"));
    EXPECT_EQ(calls().size(), 1U);  // the one-time job moved on before the failing write
}

TEST_F(HelperMainTest, ASecondAgentLeavesTheFirstAlone) {
    // Holding the lock first makes the agent find another agent already running.
    const std::optional<TempiroHelperLock> first = TempiroHelperLock::tryAcquire(settings.lockFileURL);
    ASSERT_TRUE(first);
    (void)addDueJob("Check", JobType::healthCheck, defaultQueueId);
    EXPECT_EQ(runAgent(), 0);
    EXPECT_TRUE(logged("Another TempiroHelper is running, exiting"));
    EXPECT_TRUE(calls().empty());
    // The deferring agent creates no run rows at all.
    EXPECT_TRUE(store.activeRuns(TempiroStore::RunLogs::omitted).empty());
}

TEST_F(HelperMainTest, AStoreThatCannotBeOpenedFailsTheRun) {
    settings.databaseURL = folder / "not-a-database";
    // 4096 bytes of text are not a database file, so opening the store fails.
    writeTextFile(settings.databaseURL, std::string(4096, 'x'));
    EXPECT_EQ(runAgent(), 1);
    EXPECT_TRUE(loggedStart("ERROR: "));
    // Even a failed open ends with the closing line.
    EXPECT_EQ(lines().back(), "TempiroHelper finished");
}

}  // namespace
}  // namespace korvessa::testing
