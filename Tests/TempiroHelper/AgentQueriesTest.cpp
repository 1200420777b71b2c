/*
 * Tests the store's queries that the agent relies on, plus the helper context it builds. The
 * queries cover queue state lookup, the selection and order of due jobs, writing last and next run
 * times, and turning a scheduled job into a pending run. Each test seeds rows through the
 * fixture's addQueue and addDueJob helpers. Some then corrupt a row directly with SQL through
 * store.db(). Each test then asserts on what the store reads back.
 */
#include "AgentFixture.h"
#include "HelperContext.h"

#include "Foundation/AppConfiguration.h"
#include "Support/TemporaryDirectory.h"

namespace korvessa::testing {
namespace {

using namespace std::chrono_literals;

using AgentQueriesTest = AgentTest;

TEST_F(AgentQueriesTest, QueueStateReadsTheStoredTextAndDefaultsToRunning) {
    const std::string paused = addQueue("Paused", QueueState::paused);
    const std::string stopped = addQueue("Stopped", QueueState::stopped);
    const std::string odd = addQueue("Odd");
    // Writes a state text that no QueueState value uses, going around addQueue, so the lookup has
    // to fall back.
    store.db().run("UPDATE queues SET state = 'sleeping' WHERE id = ?", {odd});

    EXPECT_EQ(store.queueState(paused), QueueState::paused);
    EXPECT_EQ(store.queueState(stopped), QueueState::stopped);
    EXPECT_EQ(store.queueState(defaultQueueId), QueueState::running);
    // Both an unrecognised state text and a queue id with no row read as running, not as an error.
    EXPECT_EQ(store.queueState(odd), QueueState::running);
    EXPECT_EQ(store.queueState("no-such-queue"), QueueState::running);
}

TEST_F(AgentQueriesTest, DueJobsAreTheEnabledOnesOfRunningQueuesEarliestFirst) {
    // The last argument places the next run that far before now, so "earlier" (5) is more overdue
    // than "later" (1) and must come first; "future" (-60) lies ahead of now.
    const ScheduledJob later = addDueJob("later", JobType::healthCheck, defaultQueueId, once(), {}, 1);
    const ScheduledJob earlier = addDueJob("earlier", JobType::healthCheck, defaultQueueId, once(), {}, 5);
    ScheduledJob disabled = addDueJob("disabled", JobType::healthCheck, defaultQueueId);
    disabled.enabled = false;
    // The flag is written back through the store so that dueJobs sees it.
    store.updateScheduledJob(disabled);
    const ScheduledJob unscheduled = addDueJob("no next run", JobType::healthCheck, defaultQueueId);
    // A job with no next run is never due, whatever the time.
    store.setNextRun(unscheduled.id, std::nullopt);
    const ScheduledJob future = addDueJob("future", JobType::healthCheck, defaultQueueId, once(), {}, -60);
    (void)addDueJob("paused", JobType::healthCheck, addQueue("P", QueueState::paused));
    (void)addDueJob("stopped", JobType::healthCheck, addQueue("S", QueueState::stopped));

    // At this moment the disabled job, the unscheduled job, the future job and the jobs of paused
    // and stopped queues are all left out, leaving two.
    const TempiroStore::DueJobs due = store.dueJobs(std::chrono::system_clock::now());
    ASSERT_EQ(due.jobs.size(), 2U);
    EXPECT_EQ(due.jobs[0].name, "earlier");
    EXPECT_EQ(due.jobs[1].name, "later");
    EXPECT_TRUE(due.unreadable.empty());
    // Two hours ahead the future job is due as well, so three.
    EXPECT_EQ(store.dueJobs(std::chrono::system_clock::now() + 2h).jobs.size(), 3U);
    // Guards the ordering check: both jobs share a queue, and the future job really carries a next
    // run.
    EXPECT_EQ(earlier.queueId, later.queueId);
    EXPECT_TRUE(future.nextRunAt);
}

TEST_F(AgentQueriesTest, AnUnreadableDueRowIsReportedAndHoldsUpNoOther) {
    const ScheduledJob good = addDueJob("good", JobType::healthCheck, defaultQueueId, once(), {}, 1);
    const ScheduledJob unknownType =
        addDueJob("from a later version", JobType::healthCheck, defaultQueueId, once(), {}, 3);
    // An unknown job type text, which the row reader cannot map to a JobType.
    store.db().run("UPDATE scheduled_jobs SET job_type = 'teleport_library' WHERE id = ?", {unknownType.id});
    const ScheduledJob badConfiguration = addDueJob("bad", JobType::healthCheck, defaultQueueId, once(), {}, 2);
    // A configuration whose dryRun holds a number, so decoding it fails.
    store.db().run("UPDATE scheduled_jobs SET configuration = '{\"dryRun\": 3}' WHERE id = ?", {badConfiguration.id});

    const TempiroStore::DueJobs due = store.dueJobs(std::chrono::system_clock::now());
    ASSERT_EQ(due.jobs.size(), 1U);
    EXPECT_EQ(due.jobs[0].id, good.id);
    // Each bad row becomes an unreadable entry with its id and error; unknownType (offset 3) comes
    // before badConfiguration (offset 2), so this list also runs earliest first.
    ASSERT_EQ(due.unreadable.size(), 2U);
    EXPECT_EQ(due.unreadable[0].id, unknownType.id);
    EXPECT_NE(due.unreadable[0].error.find("Missing required scheduled job fields"), std::string::npos);
    EXPECT_EQ(due.unreadable[1].id, badConfiguration.id);
}

TEST_F(AgentQueriesTest, LastAndNextRunTimesAreWrittenAndANextRunCanBeCleared) {
    const ScheduledJob job = addDueJob("job", JobType::healthCheck, defaultQueueId);
    // Whole seconds, so that the values read back can be compared exactly.
    const Date at = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + 3h;
    store.markLastRun(job.id, at);
    store.setNextRun(job.id, at + 24h);
    std::optional<ScheduledJob> stored = store.fetchScheduledJob(job.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lastRunAt, std::optional<Date>(at));
    EXPECT_EQ(stored->nextRunAt, std::optional<Date>(at + 24h));
    // One second of slack allows for the clock resolution of the stored timestamp.
    EXPECT_GE(stored->updatedAt, job.updatedAt - 1s);

    store.setNextRun(job.id, std::nullopt);
    EXPECT_FALSE(store.fetchScheduledJob(job.id)->nextRunAt);
    // Once cleared, the job is not due even two days later.
    EXPECT_TRUE(store.dueJobs(std::chrono::system_clock::now() + 48h).jobs.empty());
    // An unknown job id is ignored rather than raising.
    EXPECT_NO_THROW(store.markLastRun("no-such-job", at));
}

TEST_F(AgentQueriesTest, ARunOfAScheduledJobStartsPendingWithTheJobsIdentity) {
    LibraryJobConfiguration configuration;
    configuration.serverName = "Den";
    ScheduledJob job = addDueJob("Nightly export", JobType::exportLibrary, defaultQueueId, daily(), configuration);
    job.serverId = "machine-den";
    const JobRun run = JobRun::fromScheduledJob(job);
    EXPECT_TRUE(UUID::parse(run.id));
    EXPECT_EQ(run.id, UUID::parse(run.id)->text());  // the upper-case text form
    // Each call mints a new UUID, so two runs of the same job never share an id.
    EXPECT_NE(run.id, JobRun::fromScheduledJob(job).id);
    EXPECT_EQ(run.scheduledJobId, std::optional(job.id));
    EXPECT_EQ(run.queueId, defaultQueueId);
    EXPECT_EQ(run.jobType, JobType::exportLibrary);
    EXPECT_EQ(run.serverId, std::optional<std::string>("machine-den"));
    // The server name comes from the job's configuration, while the server id comes from the job
    // itself.
    EXPECT_EQ(run.serverName, std::optional<std::string>("Den"));
    EXPECT_EQ(run.configuration, configuration);
    EXPECT_EQ(run.state, JobRunState::pending);
    EXPECT_FALSE(run.startedAt || run.completedAt || run.durationSecs || run.resultSummary);
    EXPECT_TRUE(run.logs.empty());
    EXPECT_FALSE(run.isCompound);
}

// Reads the real configuration file location, so the test creates its folder and removes the file
// at the end.
TEST(HelperContextTest, TheContextCarriesTheConfigurationFileAndItsDefaultServer) {
    const TemporaryDirectory folder;
    TempiroStore store(folder / "tempiro.db");
    const std::filesystem::path file = AppConfiguration::configFileURL();
    std::filesystem::create_directories(file.parent_path());

    writeTextFile(file, R"({"defaultServerName": "Den"})");
    const helper::HelperContext named(store);
    ASSERT_TRUE(named.configuration());
    EXPECT_EQ(named.currentServerName(), std::optional<std::string>("Den"));
    // The context hands back the very store it was given, not a copy.
    EXPECT_EQ(named.tempiroStore(), &store);

    // A valid file without defaultServerName gives a configuration but no current server.
    writeTextFile(file, "{}");
    EXPECT_FALSE(helper::HelperContext(store).currentServerName());

    // Malformed JSON yields neither a configuration nor a server name, and building the context
    // does not throw.
    writeTextFile(file, "{ not json");
    const helper::HelperContext broken(store);
    EXPECT_FALSE(broken.configuration());
    EXPECT_FALSE(broken.currentServerName());
    // Removed so that later tests do not pick up this file.
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace korvessa::testing
