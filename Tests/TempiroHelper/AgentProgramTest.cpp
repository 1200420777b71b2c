/*
 * Runs the built helper program as a child process against the fixture's fakes, then checks its
 * output and the runs it recorded in the store. Each test seeds the default database through the
 * fixture and runs the program once with environment overrides. The program's standard output is
 * then parsed into lines without time stamps. The tests cover a pass over running and paused
 * queues, retries against an unreachable account service, and a start with nothing due.
 */
#include "AgentFixture.h"
#include "Foundation/Process.h"
#include "Support/ClosedPort.h"
#include "Support/ScopedEnvironmentVariable.h"

#include <sstream>

namespace korvessa::testing {
namespace {

using namespace std::chrono_literals;

// The real "tempiro-helper" program as the service manager starts it, on the data folder's
// "tempiro.db" and against the fake account service and media server. No job family has a
// job method yet, so its jobs use types that never have one: they get through discovery and
// server choice, then fail as not yet implemented, which the agent records like any failure.
class AgentProgramTest : public AgentTest {
protected:
    // The program opens the default database, so the fixture uses the same file and first clears
    // runs, jobs and stats so that earlier tests do not leak in.
    AgentProgramTest() : AgentTest(TempiroStore::defaultDatabaseURL()) {
        store.db().execute("DELETE FROM job_runs; DELETE FROM scheduled_jobs; DELETE FROM runtime_stats");
    }

    struct Outcome {
        int exitStatus = -1;
        std::vector<std::string> lines;  // standard output, without time stamps
        std::string standardError;

        // Counts the lines starting with prefix, so a check can require a message exactly once
        // without matching its variable tail.
        [[nodiscard]] std::size_t count(const std::string& prefix) const {
            return static_cast<std::size_t>(std::count_if(
                lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(prefix); }));
        }
    };

    Outcome runProgram(const std::string& accountURL) {
        // The overrides are in place while the program runs and are restored when the guards go
        // out of scope on return.
        const ScopedEnvironmentVariable account("KORVESSA_ACCOUNT_URL", accountURL);
        const ScopedEnvironmentVariable passes("KORVESSA_AGENT_PASS_INTERVAL", "0.05");
        const ScopedEnvironmentVariable retry("KORVESSA_AGENT_RETRY_DELAY", "0");
        Process::Options options;
        options.timeout = 120s;
        const Process::Result result = Process::run(KORVESSA_AGENT_PROGRAM, {}, options);
        Outcome outcome{result.exitStatus, {}, result.standardError};
        std::istringstream text(result.standardOutput);
        for (std::string line; std::getline(text, line);) {
            // Lines without "] " are kept whole, and others keep what follows the first "] ";
            // getline has already dropped the newline.
            const std::size_t start = line.find("] ");
            outcome.lines.push_back(start == std::string::npos ? line : line.substr(start + 2));
        }
        return outcome;
    }
};

TEST_F(AgentProgramTest, DueJobsRunInTheirQueuesAndEveryRunIsRecorded) {
    // Three jobs: a daily one in the default queue pinned to Den, a one-off in a second running
    // queue, and one in a paused queue that must stay untouched.
    const std::string paused = addQueue("Paused", QueueState::paused);
    const std::string other = addQueue("Other");
    ScheduledJob daily =
        addDueJob("Nightly poster backup", JobType::backupPosterData, defaultQueueId, AgentTest::daily());
    daily.serverId = "machine-den";
    store.updateScheduledJob(daily);
    const ScheduledJob once = addDueJob("Restore once", JobType::restorePosterData, other);
    const ScheduledJob waiting = addDueJob("Waits for its queue", JobType::backupPosterData, paused);
    // The paused job's stored nextRunAt, kept so the test can show that the program did not
    // reschedule it.
    const std::optional<Date> waitingSince = store.fetchScheduledJob(waiting.id)->nextRunAt;

    const Outcome outcome = runProgram(account.baseURL());

    ASSERT_EQ(outcome.exitStatus, 0) << outcome.standardError;
    EXPECT_EQ(outcome.lines.front(), "TempiroHelper binary launched");
    // Two queues are launched because the paused one is skipped.
    EXPECT_EQ(outcome.count("Pass 1: Launching 2 queue(s)"), 1U);
    EXPECT_EQ(outcome.count("  [" + defaultQueueId +
                            "] Step 1 failed: Job type 'Back Up Pictorn Data' is not yet implemented"),
              1U);
    EXPECT_EQ(outcome.count("  [" + defaultQueueId + "] Next run at: "), 1U);
    EXPECT_EQ(outcome.count("  [" + other + "] No next run (schedule exhausted)"), 1U);
    EXPECT_EQ(outcome.count("All jobs complete after "), 1U);
    EXPECT_EQ(outcome.lines.back(), "TempiroHelper finished");
    EXPECT_NE(outcome.standardError.find("TempiroHelper: binary started\n"), std::string::npos);

    const std::vector<JobRun> dailyRuns = runsOf(daily.id);
    ASSERT_EQ(dailyRuns.size(), 1U);
    const JobRun& run = dailyRuns.front();
    EXPECT_EQ(run.state, JobRunState::failed);
    EXPECT_EQ(run.queueId, defaultQueueId);
    EXPECT_EQ(run.resultSummary, std::optional<std::string>(
                                     "Scheduled job failed: Job type 'Back Up Pictorn Data' is not yet implemented"));
    EXPECT_EQ(run.errorCount, 1);
    ASSERT_FALSE(run.logs.empty());
    EXPECT_EQ(run.logs.front().message, "Using server: Den");  // discovery and choice on the fake servers
    const std::optional<ScheduledJob> movedOn = store.fetchScheduledJob(daily.id);
    ASSERT_TRUE(movedOn && movedOn->nextRunAt && movedOn->lastRunAt);
    // A failed daily run still advances: nextRunAt must equal the schedule's next date after the
    // recorded lastRunAt.
    EXPECT_EQ(movedOn->nextRunAt, daily.schedule.nextRunDate(*movedOn->lastRunAt));
    // A duration is recorded for this job type and server even though the run failed.
    EXPECT_TRUE(store.averageDuration("backup_poster_data", "machine-den"));

    ASSERT_EQ(runsOf(once.id).size(), 1U);
    // The one-off job is left with no next run.
    EXPECT_FALSE(store.fetchScheduledJob(once.id)->nextRunAt);
    EXPECT_TRUE(runsOf(waiting.id).empty());
    EXPECT_EQ(store.fetchScheduledJob(waiting.id)->nextRunAt, waitingSince);
    EXPECT_TRUE(store.activeRuns(TempiroStore::RunLogs::omitted).empty());
}

TEST_F(AgentProgramTest, AnUnreachableAccountServiceIsTriedTwiceThenTheRunFails) {
    const ScheduledJob job = addDueJob("Backup", JobType::backupPosterData, defaultQueueId, daily());

    // Aims the program at the port closedLoopbackPort returns, so the account service cannot be
    // reached.
    const Outcome outcome = runProgram("http://127.0.0.1:" + std::to_string(closedLoopbackPort()));

    ASSERT_EQ(outcome.exitStatus, 0) << outcome.standardError;
    const std::string prefix = "  [" + defaultQueueId + "] Step 1 ";
    // With a zero retry delay, one retry message plus one failure line and no completion means two
    // attempts, both failed.
    EXPECT_EQ(outcome.count(prefix + "hit network error, retrying in 0s: "), 1U);
    EXPECT_EQ(outcome.count(prefix + "failed: "), 1U);
    EXPECT_EQ(outcome.count(prefix + "completed"), 0U);
    const std::vector<JobRun> runs = runsOf(job.id);
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs.front().state, JobRunState::failed);
}

TEST_F(AgentProgramTest, NothingDueEndsQuietly) {
    const Outcome outcome = runProgram(account.baseURL());
    EXPECT_EQ(outcome.exitStatus, 0);
    // The "Pass " count below shows that no pass starts when nothing is due.
    EXPECT_EQ(outcome.count("No due jobs, exiting"), 1U);
    EXPECT_EQ(outcome.count("Pass "), 0U);
}

}  // namespace
}  // namespace korvessa::testing
