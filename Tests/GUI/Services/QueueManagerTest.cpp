/*
 * Tests QueueManager end to end on a real database file. A submitted job runs on a worker thread
 * in its queue while a run record marks it active. When its queue is busy or paused, the job is
 * handed to the agent as a scheduled job. Stopping a queue cancels its job. configure also does
 * start-up work: it moves the legacy history, closes stale runs and applies retention. Harness
 * wires the manager to a fake account service and media server, with job methods that each test
 * can replace. Polling is set to an hour, so tests call poll themselves. The last test runs the
 * real agent program against the same database.
 */
#include "Services/QueueManager.h"

#include "Foundation/CurlTransport.h"
#include "Foundation/KeychainManager.h"
#include "Foundation/Process.h"
#include "Foundation/TempiroStoreError.h"
#include "Foundation/UUID.h"
#include "GuiTestRegistry.h"
#include "Jobs/TempiroHelperLock.h"
#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"
#include "Support/ScopedEnvironmentVariable.h"
#include "Support/StandardOutputCapture.h"
#include "Support/TemporaryDirectory.h"

#include <QSignalSpy>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>

using korvessa::Date;
using korvessa::Job;
using korvessa::JobExecutor;
using korvessa::JobLogEntry;
using korvessa::JobRun;
using korvessa::JobRunState;
using korvessa::JobState;
using korvessa::JobType;
using korvessa::QueueState;
using korvessa::ScheduledJob;
using korvessa::TempiroStore;
using korvessa::gui::QueueManager;
using namespace std::chrono_literals;

// Named, not anonymous: the test class's lambdas hold these types.
namespace queue_manager_test {

// Milliseconds, the unit that both QSignalSpy::wait and the QTRY macros take.
constexpr int kWait = 30'000;

// Builds a result whose processed count is also its success count. Start and end are the same
// instant, so its duration is zero.
korvessa::JobResult outcome(bool success, std::string summary, std::int64_t processed) {
    korvessa::JobResult result;
    result.success = success;
    result.summary = std::move(summary);
    result.totalProcessed = result.successCount = processed;
    result.startTime = result.endTime = std::chrono::system_clock::now();
    return result;
}

// What `action` writes to standard output; captured only while it runs, so that the test's
// own reports still reach the terminal.
std::string printedBy(const std::function<void()>& action) {
    const korvessa::testing::StandardOutputCapture output;
    action();
    return output.text();
}

// A gate a job method waits at until the test opens it.
class Gate {
public:
    // The flag is set under the lock before notifying, so a woken waiter always sees it set.
    void open() {
        const std::scoped_lock lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        // The predicate guards against spurious wakeups. After 30 seconds without open the wait
        // returns false, so a job method cannot block a test forever.
        return changed_.wait_for(lock, 30s, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// The host the application state will be: a configuration with the account token and the
// server the connection flow chose.
class Host : public korvessa::JobExecutorContext {
public:
    [[nodiscard]] std::optional<korvessa::AppConfiguration> configuration() const override {
        korvessa::AppConfiguration configuration;
        // The token matches the one the fake account service is built with.
        configuration.plexToken = "account-token";
        return configuration;
    }
    [[nodiscard]] std::optional<std::string> currentServerName() const override { return "Den"; }
    [[nodiscard]] TempiroStore* tempiroStore() const override { return nullptr; }
};

// A queue manager on a real "tempiro.db", with the fake account service and media server,
// user defaults and an agent lock of its own, and job methods the test decides on.
struct Harness {
    // Members are built in declaration order, so folder exists before store uses it as the default
    // database path.
    explicit Harness(const std::filesystem::path& database = {})
        : store(database.empty() ? folder / "tempiro.db" : database) {
        account.addServer(den, "Den");
        // Each job type gets a method that looks up the test's behaviour at call time. This lets a
        // test set a behaviour after the manager is built. The function is copied under the lock
        // and run outside it, so a long method never blocks setBehaviour. With no behaviour set,
        // the job completes with one processed item.
        for (const JobType type : korvessa::allJobTypes()) {
            methods = methods.with(type, [this, type](JobExecutor& executor) {
                std::function<void(JobExecutor&)> method;
                {
                    const std::scoped_lock lock(mutex);
                    const auto found = behaviour.find(type);
                    if (found != behaviour.end()) method = found->second;
                }
                if (method) {
                    method(executor);
                } else {
                    executor.job().complete(outcome(true, "done", 1));
                }
            });
        }
        QueueManager::Options options;
        // The manager holds a pointer to methods, so assigning a new table to harness.methods
        // changes what later jobs call.
        options.executorOptions.methods = &methods;
        // Clients reach the fake account service's addresses, with a two-second timeout.
        options.executorOptions.clientSettings = korvessa::PlexAPI::ClientSettings{account.addresses(), 2s};
        options.executorOptions.transport = std::make_shared<korvessa::CurlTransport>();
        // Counts helper launches instead of starting a process.
        options.startHelper = [this] { ++helperStarts; };
        options.defaults = &defaults;
        // The lock sits in the temporary folder, so a lock taken by a test at this path is the one
        // the manager sees.
        options.helperLockURL = folder / "tempiro-helper.lock";
        options.pollInterval = 1h;  // the tests poll by hand
        manager = std::make_unique<QueueManager>(store, options);
    }

    void setBehaviour(JobType type, std::function<void(JobExecutor&)> method) {
        const std::scoped_lock lock(mutex);
        // The worker thread reads behaviour under the same mutex.
        behaviour[type] = std::move(method);
    }

    // Submits the job and waits until it has ended and been recorded.
    bool runToEnd(const std::shared_ptr<Job>& job) {
        // The spy exists before submit, so a finish that happens before the wait starts is still
        // counted. The check after the wait also accepts a signal already caught.
        QSignalSpy finished(manager.get(), &QueueManager::jobFinished);
        manager->submit(job);
        return finished.wait(kWait) || !finished.isEmpty();
    }

    [[nodiscard]] std::vector<std::string> messages(const Job& job) const {
        std::vector<std::string> result;
        for (const JobLogEntry& line : job.logs()) result.push_back(line.message);
        return result;
    }

    // Inserts straight into the store, bypassing the manager. Tests call reloadQueues before the
    // manager has to know the queue.
    std::string addQueue(const std::string& name, QueueState state = QueueState::running) {
        korvessa::TempiroQueue queue;
        queue.id = korvessa::UUID::random().text();
        queue.name = name;
        queue.createdAt = std::chrono::system_clock::now();
        queue.sortOrder = 1;
        queue.state = state;
        store.insertQueue(queue);
        return queue.id;
    }

    // Records a run as the agent would, under a new scheduled job id. A finished state gets a
    // completion one second after creation.
    JobRun agentRun(const std::string& queueId, JobRunState state, Date created) {
        JobRun run;
        run.id = korvessa::UUID::random().text();
        run.scheduledJobId = korvessa::UUID::random().text();
        run.queueId = queueId;
        run.state = state;
        run.startedAt = run.createdAt = created;
        if (korvessa::isFinished(state)) run.completedAt = created + 1s;
        store.insertJobRun(run);
        return run;
    }

    korvessa::testing::TemporaryDirectory folder;
    korvessa::testing::FakeMediaServer den{"den-token", korvessa::testing::FakeMediaLibrary::demo(), "machine-den"};
    korvessa::testing::FakeAccountService account{"account-token",
                                                  korvessa::testing::FakeAccountService::demoAccount()};
    TempiroStore store;
    korvessa::UserDefaults defaults{folder / "user-defaults.json"};
    korvessa::JobMethodTable methods;
    std::mutex mutex;
    std::map<JobType, std::function<void(JobExecutor&)>> behaviour;
    std::atomic<int> helperStarts = 0;
    Host host;
    // Declared last, so the manager is destroyed first, before the store and methods it points to.
    std::unique_ptr<QueueManager> manager;
};

}  // namespace queue_manager_test

using namespace queue_manager_test;

class QueueManagerTest : public QObject {
    Q_OBJECT

private slots:
    void aJobRunsInItsQueueOffTheGuiThreadAndIsRecorded() {
        Harness harness;
        harness.manager->configure(&harness.host);
        const std::string queueId = harness.manager->defaultQueueId();
        std::size_t activeWhileRunning = 0;
        std::thread::id workerThread;
        // Runs on the worker thread. It records which thread it is on and how many runs are active
        // at that moment, then completes.
        harness.setBehaviour(JobType::healthCheck, [&](JobExecutor& executor) {
            workerThread = std::this_thread::get_id();
            // Counts the active runs from inside the job, while it is running.
            activeWhileRunning = harness.store.activeRuns(queueId, TempiroStore::RunLogs::omitted).size();
            executor.job().complete(outcome(true, "12 libraries checked", 12));
        });
        QSignalSpy unread(harness.manager.get(), &QueueManager::unreadNewsCountMayHaveChanged);
        QSignalSpy calendar(harness.manager.get(), &QueueManager::calendarReloadRequested);
        const auto job = std::make_shared<Job>(JobType::healthCheck, korvessa::LibraryJobConfiguration{});

        // The job is still running until its method returns, so the active run counted above is
        // the job's own.
        QVERIFY(harness.runToEnd(job));

        QVERIFY(workerThread != std::this_thread::get_id());
        QCOMPARE(activeWhileRunning, std::size_t(1));  // the marker the agent sees
        QCOMPARE(job->state(), JobState::completed);
        QCOMPARE(job->queueName(), std::optional<std::string>("Default"));
        // Exactly two lines: the manager's start lines. complete adds no log line of its own.
        QCOMPARE(harness.messages(*job),
                 (std::vector<std::string>{"Job started in queue: Default", "Using server: Den"}));
        // The server name "Den" from the host was resolved to the fake server's machine id.
        QCOMPARE(job->configuration().serverMachineId, std::optional<std::string>("machine-den"));
        QVERIFY(!harness.manager->currentJob());
        QVERIFY(harness.manager->runningJobs().empty());
        QCOMPARE(harness.manager->completedJobs().front().get(), job.get());
        QCOMPARE(harness.manager->recentRuns().front().id, job->id().text());
        // A finished job signals a possible change in the unread news count once.
        QCOMPARE(unread.count(), 1);
        QVERIFY(calendar.count() >= 1);

        QVERIFY(harness.store.activeRuns(TempiroStore::RunLogs::omitted).empty());
        const std::vector<JobRun> stored = harness.store.recentRuns(10, TempiroStore::RunLogs::included);
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(stored.front().id, job->id().text());
        QCOMPARE(stored.front().state, JobRunState::completed);
        QCOMPARE(stored.front().queueId, queueId);
        QCOMPARE(stored.front().totalProcessed, std::int64_t(12));
        QCOMPARE(stored.front().logs.size(), std::size_t(2));
        // The finished run now gives an average duration for its raw type and server.
        QVERIFY(harness.store.averageDuration("health_check", "machine-den"));
    }

    void theScreensJobFollowsTheWorkWhileItRuns() {
        Harness harness;
        harness.manager->configure(&harness.host);
        Gate release;
        // Changes progress and writes a log, then holds at the gate, so the test can watch the job
        // mid-run.
        harness.setBehaviour(JobType::exportLibrary, [&](JobExecutor& executor) {
            executor.job().updateProgress([](korvessa::JobProgress& progress) { progress.processedItems = 1; });
            executor.job().log(JobLogEntry::Level::success, "item 1");
            executor.job().updateProgress([](korvessa::JobProgress& progress) { progress.processedItems = 2; });
            (void)release.wait();
            executor.job().complete(outcome(true, "2 items", 2));
        });
        const auto job = std::make_shared<Job>(JobType::exportLibrary, korvessa::LibraryJobConfiguration{});
        QSignalSpy finished(harness.manager.get(), &QueueManager::jobFinished);
        harness.manager->submit(job);
        // submit starts the job before it returns, so the job is already running here.
        QCOMPARE(job->state(), JobState::running);
        QCOMPARE(harness.manager->currentJob().get(), job.get());

        QTRY_COMPARE_WITH_TIMEOUT(job->progress().processedItems, std::int64_t(1), kWait);
        // Three lines: the two start lines and the method's own line.
        QTRY_VERIFY_WITH_TIMEOUT(job->logs().size() == 3, kWait);
        QCOMPARE(job->logs().back().message, std::string("item 1"));
        QCOMPARE(job->state(), JobState::running);

        release.open();
        QVERIFY(finished.wait(kWait));
        QCOMPARE(job->progress().processedItems, std::int64_t(2));
        QCOMPARE(job->state(), JobState::completed);
    }

    void failuresEndInTheJobWithAResult() {
        Harness harness;
        harness.manager->configure(&harness.host);
        // A method that throws without completing first.
        harness.setBehaviour(JobType::healthCheck, [](JobExecutor&) {
            throw JobExecutor::ExecutorError::configurationError("Not properly initialized");
        });
        // A method that completes with a failed result and then throws.
        harness.setBehaviour(JobType::emptyTrash, [](JobExecutor& executor) {
            executor.job().complete(outcome(false, "2 libraries failed", 3));
            throw JobExecutor::ExecutorError::noLibraries();
        });

        const auto thrown = std::make_shared<Job>(JobType::healthCheck, korvessa::LibraryJobConfiguration{});
        QVERIFY(harness.runToEnd(thrown));
        QCOMPARE(thrown->state(), JobState::failed);
        // The thrown error's text becomes both the last log line and the result summary.
        QCOMPARE(harness.messages(*thrown).back(),
                 std::string("Job failed: Configuration error: Not properly initialized"));
        QVERIFY(thrown->result());
        QCOMPARE(thrown->result()->summary, std::string("Job failed: Configuration error: Not properly initialized"));
        // The failure is recorded as one error on the item "Job Execution".
        QCOMPARE(thrown->result()->errorCount, std::int64_t(1));
        QCOMPARE(thrown->result()->errors.front().item, std::string("Job Execution"));

        const auto completedFirst = std::make_shared<Job>(JobType::emptyTrash, korvessa::LibraryJobConfiguration{});
        QVERIFY(harness.runToEnd(completedFirst));
        QCOMPARE(completedFirst->state(), JobState::failed);
        // The job still ends failed, but the method's own summary is kept instead of the error
        // text.
        QCOMPARE(completedFirst->result()->summary, std::string("2 libraries failed"));  // its own result stays

        korvessa::JobMethodTable none;  // a type without a method, as this version ships it
        const auto missing = std::make_shared<Job>(JobType::factoryReset, korvessa::LibraryJobConfiguration{});
        // Through the pointer in the options, the manager now sees a table with no methods.
        harness.methods = none;
        QVERIFY(harness.runToEnd(missing));
        // The message names the job type by its display name.
        QCOMPARE(harness.messages(*missing).back(),
                 std::string("Job failed: Job type 'Factory Reset' is not yet implemented"));

        // A second harness with its own folder and database. Its manager has no host, so each job
        // fails with a configuration message.
        Harness unconfigured;
        unconfigured.manager->configure(nullptr);
        const auto orphan = std::make_shared<Job>(JobType::healthCheck, korvessa::LibraryJobConfiguration{});
        QVERIFY(unconfigured.runToEnd(orphan));
        QCOMPARE(orphan->result()->summary, std::string("Job failed: Job queue not properly configured"));
        // A job that fails this way leaves no active run in the store.
        QVERIFY(unconfigured.store.activeRuns(TempiroStore::RunLogs::omitted).empty());
    }

    void aBusyOrPausedQueueHandsTheJobToTheAgent() {
        Harness harness;
        harness.manager->configure(&harness.host);
        Gate release;
        harness.setBehaviour(JobType::healthCheck, [&](JobExecutor& executor) {
            (void)release.wait();
            executor.job().complete(outcome(true, "done", 1));
        });
        QSignalSpy finished(harness.manager.get(), &QueueManager::jobFinished);
        const auto running = std::make_shared<Job>(JobType::healthCheck, korvessa::LibraryJobConfiguration{});
        // Submitted without runToEnd, because this job must keep the queue busy at the gate.
        harness.manager->submit(running);

        korvessa::LibraryJobConfiguration configuration;
        configuration.serverMachineId = "machine-den";
        configuration.selectedLibraryIds = {"1", "2"};
        const auto second = std::make_shared<Job>(JobType::exportLibrary, configuration);
        harness.manager->submit(second);
        // The second job is queued, not run, because the queue's only slot is taken.
        QCOMPARE(second->state(), JobState::queued);
        QCOMPARE(harness.messages(*second), std::vector<std::string>{"Job queued for helper execution"});
        QCOMPARE(harness.helperStarts.load(), 1);
        const std::vector<ScheduledJob> handedOff = harness.store.fetchScheduledJobs();
        QCOMPARE(handedOff.size(), std::size_t(1));
        const ScheduledJob& scheduled = handedOff.front();
        QCOMPARE(scheduled.queueId, harness.manager->defaultQueueId());
        // The name is built from the job type's display name and the number of selected libraries.
        QCOMPARE(scheduled.name, std::string("Create Library Snapshot (2 libraries)"));
        QCOMPARE(scheduled.jobType, JobType::exportLibrary);
        QCOMPARE(scheduled.serverId, std::optional<std::string>("machine-den"));
        QCOMPARE(scheduled.schedule.type, korvessa::ScheduleType::once);
        // The handed-off job is enabled, has a next run time and has never run.
        QVERIFY(scheduled.enabled && scheduled.nextRunAt && !scheduled.lastRunAt);
        // The job is due within a second, so the agent can pick it up right away.
        QVERIFY(harness.store.dueJobs(std::chrono::system_clock::now() + 1s).jobs.size() == 1);

        release.open();
        QVERIFY(finished.wait(kWait));

        // Pausing the queue makes the next submit a hand-off even with the queue idle.
        harness.manager->pauseQueue(harness.manager->defaultQueueId());
        QVERIFY(!harness.manager->isQueueRunning(harness.manager->defaultQueueId()));
        const auto paused = std::make_shared<Job>(JobType::healthCheck, korvessa::LibraryJobConfiguration{});
        harness.manager->submit(paused);
        QCOMPARE(paused->state(), JobState::queued);
        // Each hand-off starts the helper once more.
        QCOMPARE(harness.helperStarts.load(), 2);
        // Waiting in the store: a paused queue's jobs are not due for the agent.
        QVERIFY(harness.store.dueJobs(std::chrono::system_clock::now() + 1s).jobs.empty());
        harness.manager->resumeQueue(harness.manager->defaultQueueId());
        // Once resumed, both handed-off jobs are due.
        QCOMPARE(harness.store.dueJobs(std::chrono::system_clock::now() + 1s).jobs.size(), std::size_t(2));
    }

    void stoppingAQueueCancelsItsJob() {
        Harness harness;
        harness.manager->configure(&harness.host);
        std::atomic<bool> started = false;
        harness.setBehaviour(JobType::scanLibrary, [&](JobExecutor& executor) {
            started = true;
            // This loop ends early only through checkCancellation. Without a cancel, it runs for
            // about 30 seconds and completes with "not stopped".
            for (int tick = 0; tick < 30'000; ++tick) {
                executor.checkCancellation();
                std::this_thread::sleep_for(1ms);
            }
            executor.job().complete(outcome(true, "not stopped", 0));
        });
        QSignalSpy finished(harness.manager.get(), &QueueManager::jobFinished);
        const auto job = std::make_shared<Job>(JobType::scanLibrary, korvessa::LibraryJobConfiguration{});
        harness.manager->submit(job);
        QTRY_VERIFY_WITH_TIMEOUT(started.load(), kWait);

        // Stopping the queue cancels its running job.
        harness.manager->stopQueue(harness.manager->defaultQueueId());
        QVERIFY(finished.wait(kWait));

        QCOMPARE(job->state(), JobState::cancelled);
        const std::vector<std::string> lines = harness.messages(*job);
        QVERIFY(std::find(lines.begin(), lines.end(), "Job cancelled by user") != lines.end());
        // The cancel line is logged first, and the run's closing line comes last.
        QCOMPARE(lines.back(), std::string("Job was cancelled"));
        QCOMPARE(harness.store.recentRuns(1, TempiroStore::RunLogs::omitted).front().state, JobRunState::cancelled);
        QCOMPARE(harness.store.queueState(harness.manager->defaultQueueId()), QueueState::stopped);
        // The stopped state is in both the store and the manager's own list.
        QCOMPARE(harness.manager->queues().front().state, QueueState::stopped);
    }

    void queuesOfJobsAndServers() {
        Harness harness;
        harness.manager->configure(&harness.host);
        const std::string night = harness.addQueue("Night", QueueState::paused);
        // The fake server is assigned to the paused Night queue.
        harness.store.assignServer("machine-den", "Den", night);
        // The queue and assignment went straight into the store, so the manager must reload.
        harness.manager->reloadQueues();

        korvessa::LibraryJobConfiguration den;
        den.serverMachineId = "machine-den";
        korvessa::LibraryJobConfiguration elsewhere;
        elsewhere.serverMachineId = "machine-elsewhere";
        // A job for an assigned server goes to that server's queue. Other servers, and a job with
        // no server, use the default queue.
        QCOMPARE(harness.manager->queueId(Job(JobType::healthCheck, den)), night);
        QCOMPARE(harness.manager->queueId(Job(JobType::healthCheck, elsewhere)), harness.manager->defaultQueueId());
        QCOMPARE(harness.manager->queueId(Job(JobType::healthCheck, {})), harness.manager->defaultQueueId());
        QVERIFY(!harness.manager->isQueueRunningForServer("machine-den"));
        // With no server, the answer comes from the running default queue.
        QVERIFY(harness.manager->isQueueRunningForServer(std::nullopt));
        // An unknown queue id counts as running.
        QVERIFY(harness.manager->isQueueRunning("no-such-queue"));

        QVERIFY(!harness.manager->isQueueBusy(night));
        (void)harness.agentRun(night, JobRunState::running, std::chrono::system_clock::now());
        // One running agent run makes the queue busy.
        QVERIFY(harness.manager->isQueueBusy(night));
    }

    void queueAndScheduleEdits() {
        Harness harness;
        harness.manager->configure(&harness.host);
        const korvessa::TempiroQueue created = harness.manager->createQueue("Night");
        // The default queue already exists, so the new queue brings the count to two.
        QCOMPARE(created.sortOrder, std::int64_t(1));
        QCOMPARE(harness.manager->queues().size(), std::size_t(2));
        harness.manager->renameQueue(created.id, "Late night");
        // Renaming an unknown queue does nothing.
        harness.manager->renameQueue("no-such-queue", "Nothing");
        QCOMPARE(harness.store.fetchQueue(created.id)->name, std::string("Late night"));

        ScheduledJob job;
        job.id = korvessa::UUID::random().text();
        job.queueId = created.id;
        job.name = "Once, long ago";
        job.schedule.type = korvessa::ScheduleType::once;
        job.schedule.onceDate = std::chrono::system_clock::now() - 24h;
        job.createdAt = job.updatedAt = std::chrono::system_clock::now();
        harness.store.insertScheduledJob(job);
        QSignalSpy changed(harness.manager.get(), &QueueManager::scheduledJobsChanged);
        harness.manager->setScheduledJobEnabled(job.id, false);
        QVERIFY(!harness.store.fetchScheduledJob(job.id)->enabled);
        // Disabling a job clears its next run time.
        QVERIFY(!harness.store.fetchScheduledJob(job.id)->nextRunAt);
        const Date before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        harness.manager->setScheduledJobEnabled(job.id, true);
        // The lower bound is floored to whole seconds, so the check holds even if the stored time
        // loses its sub-second part.
        QVERIFY(*harness.store.fetchScheduledJob(job.id)->nextRunAt >= before);  // no future date: now
        harness.manager->setScheduledJobEnabled("no-such-job", true);
        // Two signals for the two real changes. The unknown job id emits none.
        QCOMPARE(changed.count(), 2);

        (void)harness.agentRun(created.id, JobRunState::completed, std::chrono::system_clock::now());
        bool refused = false;
        try {
            // While a run still refers to the queue, the store refuses the delete and throws.
            harness.manager->deleteQueue(created.id);
        } catch (const korvessa::TempiroStoreError&) {
            refused = true;
        }
        QVERIFY(refused);
        // The refused delete left the queue's scheduled job and the queue list untouched.
        QVERIFY(harness.store.fetchScheduledJob(job.id));
        QCOMPARE(harness.manager->queues().size(), std::size_t(2));

        harness.store.db().execute("DELETE FROM job_runs");
        harness.manager->deleteQueue(created.id);
        // Deleting the queue also deletes its scheduled jobs.
        QVERIFY(!harness.store.fetchScheduledJob(job.id));
        QCOMPARE(harness.manager->queues().size(), std::size_t(1));
    }

    void startUpMovesTheLegacyHistoryOnce() {
        Harness harness;
        const auto entry = [](const std::string& id, const std::string& type, bool success) {
            return nlohmann::json{{"id", id},
                                  {"jobType", type},
                                  {"displayName", "x"},
                                  {"state", "completed"},
                                  {"createdAt", 756'000'000},
                                  {"completedAt", 756'000'075},
                                  {"success", success},
                                  {"summary", "old run"},
                                  {"totalProcessed", 4},
                                  {"successCount", 3},
                                  {"skippedCount", 1},
                                  {"errorCount", 0},
                                  {"durationSeconds", 75.0},
                                  {"libraryIds", {"1", "4"}},
                                  {"serverName", "Home"},
                                  {"logs", nlohmann::json::array()}};
        };
        // The first entry's id, shared by the repeat that follows it.
        const std::string first = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
        // The second entry repeats the first's id, so its insert fails.
        harness.defaults.setObject("JobQueue.completedJobHistory",
                                   {entry(first, "teleport_library", false), entry(first, "export_library", true),
                                    entry("A621E1F8-C36C-495A-93FC-0C247A3E6E5F", "health_check", true)});
        harness.defaults.setObject("CompoundJobQueue.completedJobHistory", nlohmann::json::array());
        harness.defaults.set("TempiroEngine.jobHistoryRetention", "forever");  // the old runs stay to be seen

        // configure does the start-up work, including the move of legacy history.
        const std::string output = printedBy([&] { harness.manager->configure(&harness.host); });
        QVERIFY(output.find("QueueManager: Failed to migrate regular job history: ") != std::string::npos);

        const std::vector<JobRun> runs = harness.store.recentRuns(10, TempiroStore::RunLogs::omitted);
        // Only the first entry is recorded: neither the repeat nor the entry after it.
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs.front().id, first);
        QCOMPARE(runs.front().jobType, JobType::exportLibrary);  // an unknown type
        // "success": false makes the run failed, even though the stored state was completed.
        QCOMPARE(runs.front().state, JobRunState::failed);
        QCOMPARE(runs.front().warningCount, std::int64_t(0));
        // The old skipped count becomes the run's skip count, and the warning count starts at
        // zero.
        QCOMPARE(runs.front().skipCount, std::int64_t(1));
        QCOMPARE(runs.front().configuration.selectedLibraryIds, (std::set<std::string>{"1", "4"}));
        // Moved runs are marked as dry runs.
        QVERIFY(runs.front().configuration.dryRun);
        // The old key stays in defaults, but the empty compound-queue history is removed.
        QVERIFY(harness.defaults.objectForKey("JobQueue.completedJobHistory"));
        QVERIFY(!harness.defaults.objectForKey("CompoundJobQueue.completedJobHistory"));
        // This flag is what keeps a later start from moving the history again.
        QVERIFY(harness.defaults.boolForKey("TempiroEngine.legacyMigrationComplete"));
        QCOMPARE(harness.manager->recentRuns().size(), std::size_t(1));

        QueueManager::Options options;
        options.defaults = &harness.defaults;
        options.helperLockURL = harness.folder / "tempiro-helper.lock";
        // A second manager on the same store and defaults.
        QueueManager second(harness.store, options);
        // With the flag set, configure has nothing to move and prints nothing about it.
        const std::string quiet = printedBy([&] { second.configure(&harness.host); });
        QCOMPARE(quiet.find("migrate"), std::string::npos);
    }

    void startUpClosesOnlyTheRunsWhoseOwnerIsGone() {
        Harness harness;
        const std::string queueId = harness.store.defaultQueue().id;
        const Date old = std::chrono::system_clock::now() - 1h;
        // Markers have no scheduled job id, unlike the runs agentRun writes.
        JobRun marker;
        marker.id = korvessa::UUID::random().text();
        marker.queueId = queueId;
        marker.state = JobRunState::running;
        marker.createdAt = old;
        harness.store.insertJobRun(marker);
        // A copy with a new id, so that two markers are left behind.
        JobRun secondMarker = marker;
        secondMarker.id = korvessa::UUID::random().text();
        harness.store.insertJobRun(secondMarker);
        const JobRun agentRun = harness.agentRun(queueId, JobRunState::pending, old);

        {
            // An agent is at work: its run is left to it.
            const std::optional<korvessa::TempiroHelperLock> agent =
                korvessa::TempiroHelperLock::tryAcquire(harness.folder / "tempiro-helper.lock");
            QVERIFY(agent);
            // With the lock held, only the two markers count as stale. The agent's pending run is
            // left active.
            const std::string output = printedBy([&] { harness.manager->configure(&harness.host); });
            QVERIFY(output.find("QueueManager: Cleaned up 2 stale running job(s) from previous session") !=
                    std::string::npos);
            const std::vector<JobRun> active = harness.store.activeRuns(TempiroStore::RunLogs::omitted);
            QCOMPARE(active.size(), std::size_t(1));
            QCOMPARE(active.front().id, agentRun.id);
        }
        const std::vector<JobRun> closed = harness.store.recentRuns(10, TempiroStore::RunLogs::omitted);
        // The two closed markers now show as finished runs with the termination summary.
        QCOMPARE(closed.size(), std::size_t(2));
        QCOMPARE(closed.front().resultSummary,
                 std::optional<std::string>("Terminated \u2014 app was closed while job was running"));

        // No agent holds the lock: its run was left by one that is gone.
        const std::string output = printedBy([&] { harness.manager->configure(&harness.host); });
        QVERIFY(output.find("QueueManager: Cleaned up 1 stale running job(s) from previous session") !=
                std::string::npos);
        QVERIFY(harness.store.activeRuns(TempiroStore::RunLogs::omitted).empty());

        // Nothing stale is left, so a further configure prints no clean-up line.
        const std::string nothing = printedBy([&] { harness.manager->configure(&harness.host); });
        QCOMPARE(nothing.find("Cleaned up"), std::string::npos);
    }

    void startUpAppliesTheRetentionSettings() {
        Harness harness;
        const std::string queueId = harness.store.defaultQueue().id;
        // Forty-five days ago, beyond the 30-day retention set below.
        const Date longAgo = std::chrono::system_clock::now() - 24h * 45;
        const JobRun oldRun = harness.agentRun(queueId, JobRunState::completed, longAgo);
        // An old run that is still running must survive retention.
        const JobRun oldButRunning = harness.agentRun(queueId, JobRunState::running, longAgo);
        const JobRun recent = harness.agentRun(queueId, JobRunState::failed, std::chrono::system_clock::now());
        const auto news = [&](std::optional<Date> readAt) {
            korvessa::NewsItem item;
            item.id = korvessa::UUID::random().text();
            item.createdAt = longAgo;
            item.readAt = readAt;
            item.source = "export_library";
            item.title = "changed";
            harness.store.insertNewsItem(item);
        };
        // An old read item, which the seven-day setting removes.
        news(longAgo);
        // An old unread item, which stays.
        news(std::nullopt);
        harness.defaults.set("TempiroEngine.jobHistoryRetention", "30_days");
        harness.defaults.set("Quillory.readItemRetention", "7_days");
        // Holding the agent lock keeps the old running run from being closed as stale, so only
        // retention acts on the runs.
        const std::optional<korvessa::TempiroHelperLock> agent =
            korvessa::TempiroHelperLock::tryAcquire(harness.folder / "tempiro-helper.lock");

        const std::string output = printedBy([&] { harness.manager->configure(&harness.host); });
        QVERIFY(output.find("QueueManager: Cleaned up 1 old job run(s)") != std::string::npos);
        QVERIFY(output.find("QueueManager: Cleaned up 1 old news item(s)") != std::string::npos);
        // Only the recent run is left among finished runs, and the old running one stays active.
        QCOMPARE(harness.store.recentRuns(10, TempiroStore::RunLogs::omitted).front().id, recent.id);
        QCOMPARE(harness.store.activeRuns(TempiroStore::RunLogs::omitted).front().id, oldButRunning.id);
        QCOMPARE(harness.store.unreadNewsCount(), std::int64_t(1));
        // agentRun gave the old completed run a completion time, which puts it under run
        // retention.
        QVERIFY(oldRun.completedAt);

        harness.defaults.set("TempiroEngine.jobHistoryRetention", "forever");
        harness.defaults.set("Quillory.readItemRetention", "forever");
        const std::string quiet = printedBy([&] { harness.manager->configure(&harness.host); });
        // With both settings on "forever", nothing is removed and no clean-up line appears.
        QCOMPARE(quiet.find("old"), std::string::npos);
    }

    void pollsBringTheAgentsRunsToTheScreens() {
        Harness harness;
        harness.manager->configure(&harness.host);
        const std::string queueId = harness.manager->defaultQueueId();
        const Date start = std::chrono::system_clock::now() - 10min;
        QSignalSpy calendar(harness.manager.get(), &QueueManager::calendarReloadRequested);

        JobRun first = harness.agentRun(queueId, JobRunState::running, start);
        // A poll picks up the agent's run and lists it as active for its queue.
        harness.manager->poll();
        QCOMPARE(harness.manager->activeRuns().at(queueId).id, first.id);

        // A's run ended and B's began: the queue stays busy, its entry stays A's.
        first.state = JobRunState::completed;
        first.completedAt = start + 1min;
        harness.store.updateJobRun(first);
        const JobRun second = harness.agentRun(queueId, JobRunState::running, start + 2min);
        harness.manager->poll();
        QCOMPARE(harness.manager->activeRuns().at(queueId).id, first.id);
        QCOMPARE(harness.manager->recentRuns().front().id, first.id);
        QCOMPARE(harness.manager->completedJobs().front()->id().text(), first.id);
        // The finished run reached recent runs and completed jobs, and the calendar was asked to
        // reload once.
        QCOMPARE(calendar.count(), 1);

        harness.manager->poll();  // nothing new: nothing published
        QCOMPARE(calendar.count(), 1);

        // Raw SQL ends the second run as failed three minutes after start, later than the first
        // run's completion.
        harness.store.db().run("UPDATE job_runs SET state = 'failed', completed_at = ? WHERE id = ?",
                               {start + 3min, second.id});
        const std::string other = harness.addQueue("Other");
        const JobRun earlier = harness.agentRun(other, JobRunState::pending, start);
        const JobRun later = harness.agentRun(other, JobRunState::running, start + 1min);
        harness.manager->poll();
        // With none of its runs active, the default queue drops out of the map.
        QVERIFY(!harness.manager->activeRuns().contains(queueId));
        // For the other queue, the running run is the one listed, not the earlier pending one.
        QCOMPARE(harness.manager->activeRuns().at(other).id, later.id);
        QCOMPARE(harness.manager->recentRuns().front().id, second.id);  // newest completion first
        QCOMPARE(harness.manager->recentRuns().size(), std::size_t(2));
        QVERIFY(earlier.id != later.id);

        harness.store.db().execute("DROP TABLE job_runs");
        const std::string output = printedBy([&] { harness.manager->poll(); });
        // A failing poll prints its error.
        QVERIFY(output.find("QueueManager poll error: ") != std::string::npos);
        // The failing poll keeps the lists it had before.
        QCOMPARE(harness.manager->recentRuns().size(), std::size_t(2));
    }

    void theApplicationAndTheAgentShareOneDatabaseWithoutLosingARecord() {
        // Both programs on the data folder's "tempiro.db" and its agent lock.
        Harness harness(TempiroStore::defaultDatabaseURL());
        // The shared file may hold rows from earlier runs, so it is emptied first.
        harness.store.db().execute("DELETE FROM job_runs; DELETE FROM scheduled_jobs; DELETE FROM news_items");
        // Stores the token that the fake account service accepts.
        korvessa::KeychainManager::writePlexTokenFile("account-token");
        QueueManager::Options options;
        options.executorOptions.methods = &harness.methods;
        options.executorOptions.clientSettings = korvessa::PlexAPI::ClientSettings{harness.account.addresses(), 2s};
        // Does nothing, because this test starts the agent program itself.
        options.startHelper = [] {};
        options.defaults = &harness.defaults;
        options.pollInterval = 1h;
        QueueManager manager(harness.store, options);
        manager.configure(&harness.host);
        const std::string shared = manager.defaultQueueId();
        const std::string b = harness.addQueue("B");
        const std::string c = harness.addQueue("C");
        // B and C went straight into the store, so the manager reloads its queues.
        manager.reloadQueues();

        const auto dueJob = [&](const std::string& name, const std::string& queueId) {
            ScheduledJob job;
            job.id = korvessa::UUID::random().text();
            job.queueId = queueId;
            job.name = name;
            job.jobType = JobType::backupPosterData;
            job.schedule.type = korvessa::ScheduleType::once;
            job.schedule.onceDate = std::chrono::system_clock::now() - 1min;
            job.createdAt = job.updatedAt = std::chrono::system_clock::now();
            // The next run is a minute in the past, so each job is due at once.
            job.nextRunAt = job.schedule.onceDate;
            harness.store.insertScheduledJob(job);
            return job;
        };
        const ScheduledJob inShared = dueJob("Waits for the application's job", shared);
        const ScheduledJob inB = dueJob("B's job", b);
        const ScheduledJob inC = dueJob("C's job", c);
        // Counts the runs recorded for a scheduled job. The job method also calls this from the
        // worker thread.
        const auto ranOnce = [&](const ScheduledJob& job) {
            const std::vector<JobRun> runs = harness.store.recentRuns(100, TempiroStore::RunLogs::omitted);
            return std::count_if(runs.begin(), runs.end(),
                                 [&](const JobRun& run) { return run.scheduledJobId == job.id; });
        };

        // The application's job holds the shared queue and writes news while the agent works
        // on the other queues; it ends once the agent has recorded both of their runs.
        std::atomic<std::int64_t> enqueued = 0;
        harness.setBehaviour(JobType::healthCheck, [&](JobExecutor& executor) {
            for (int batch = 0; batch < 500; ++batch) {
                std::vector<korvessa::NewsItem> items;
                for (int index = 0; index < 10; ++index) {
                    korvessa::NewsItem item;
                    item.id = korvessa::UUID::random().text();
                    item.createdAt = std::chrono::system_clock::now();
                    item.source = "health_check";
                    item.title = "finding";
                    items.push_back(std::move(item));
                }
                executor.enqueueNewsItems(std::move(items));
                enqueued += 10;
                // At least 51 batches (510 items) are written before the method may stop, so its
                // writes overlap the agent's work. It stops once B and C each have one run, or
                // after all 500 batches (5,000 items).
                if (batch >= 50 && ranOnce(inB) == 1 && ranOnce(inC) == 1) break;
                std::this_thread::sleep_for(5ms);
            }
            executor.job().complete(outcome(true, "checked", 1));
        });
        // Set before any thread of the run starts: the environment is not safe to change later.
        const korvessa::testing::ScopedEnvironmentVariable accountURL("KORVESSA_ACCOUNT_URL",
                                                                      harness.account.baseURL());
        const korvessa::testing::ScopedEnvironmentVariable passes("KORVESSA_AGENT_PASS_INTERVAL", "0.05");
        korvessa::LibraryJobConfiguration reporting;
        reporting.reportToQuillory = true;
        const auto job = std::make_shared<Job>(JobType::healthCheck, reporting);
        QSignalSpy finished(&manager, &QueueManager::jobFinished);
        // Submitted before the agent starts, so the application's marker already holds the shared
        // queue when the agent first looks.
        manager.submit(job);
        QCOMPARE(job->state(), JobState::running);

        korvessa::Process::Result agent;
        std::string agentFailure;
        {
            // The agent runs on a jthread, so this thread stays free to deliver the job's finished
            // signal during the wait. The jthread joins as the block ends, so the agent's result
            // is complete when read below.
            const std::jthread agentThread([&] {
                try {
                    korvessa::Process::Options processOptions;
                    processOptions.timeout = 120s;
                    agent = korvessa::Process::run(KORVESSA_AGENT_PROGRAM, {}, processOptions);
                } catch (const std::exception& error) {
                    agentFailure = error.what();
                }
            });
            (void)finished.wait(60'000);
        }
        // An exception from Process::run was saved as text and is reported here, on the test's own
        // thread.
        QVERIFY2(agentFailure.empty(), agentFailure.c_str());
        QCOMPARE(finished.count(), 1);
        QVERIFY2(agent.exitStatus == 0, agent.standardOutput.c_str());
        QCOMPARE(job->state(), JobState::completed);
        QCOMPARE(ranOnce(inB), 1);
        QCOMPARE(ranOnce(inC), 1);
        QCOMPARE(ranOnce(inShared), 1);
        const std::vector<JobRun> runs = harness.store.recentRuns(100, TempiroStore::RunLogs::omitted);
        const auto application =
            std::find_if(runs.begin(), runs.end(), [&](const JobRun& run) { return run.id == job->id().text(); });
        QVERIFY(application != runs.end());
        // Four runs in all: the agent's three and the application's one.
        QCOMPARE(runs.size(), std::size_t(4));
        // The agent left the shared queue alone while the application's marker stood.
        const auto waited = std::find_if(runs.begin(), runs.end(),
                                         [&](const JobRun& run) { return run.scheduledJobId == inShared.id; });
        // Floored to whole seconds, so a start stored in the same second as the completion still
        // passes.
        QVERIFY(*waited->startedAt >= std::chrono::floor<std::chrono::seconds>(*application->completedAt));
        QVERIFY(harness.store.activeRuns(TempiroStore::RunLogs::omitted).empty());
        std::int64_t written = 0;
        // The limit of 100,000 is above the most the job can write, which is 500 batches of 10.
        for (const korvessa::NewsItem& item :
             harness.store.fetchNewsItems(false, std::nullopt, std::nullopt, 100'000)) {
            written += item.source == "health_check" ? 1 : 0;
        }
        // Every item the job queued was written, despite the agent writing to the same database at
        // the same time.
        QCOMPARE(written, enqueued.load());
        QCOMPARE(harness.store.unreadNewsCount(), enqueued.load());
    }
};

// Registers this class with the shared GUI test program.
KORVESSA_GUI_TEST(QueueManagerTest);

#include "QueueManagerTest.moc"
