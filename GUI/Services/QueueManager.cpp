/*
 * Runs library jobs for the GUI, at most one per queue at a time, and keeps the queue, active-run
 * and recent-run lists that screens show. configure() must be called first: it loads the queues,
 * migrates and cleans old data, then starts a timer whose poll() reads active and recent runs from
 * the store. submit() runs a job in this process when its queue is running and idle, and otherwise
 * stores it as a one-time scheduled job for the helper. An in-process run works on a twin job on
 * its own thread; updates and the end of the run come back to the GUI thread through queued calls,
 * and finishRun() records the outcome.
 */
#include "Services/QueueManager.h"

#include "Foundation/UUID.h"
#include "Jobs/JobCancelledError.h"
#include "Jobs/LegacyJobHistory.h"
#include "Jobs/TempiroHelperLock.h"
#include "Services/CompoundJobQueue.h"
#include "Services/TempiroHelperManager.h"

#include <QMetaObject>

#include <algorithm>
#include <iostream>
#include <set>
#include <thread>

namespace korvessa::gui {

namespace {

// The in-memory caps and the store queries share this limit, so a poll never fetches more rows
// than the lists keep.
constexpr std::int64_t kHistoryLimit = static_cast<std::int64_t>(QueueManager::maxCompletedJobs);
// Set once the migration has been attempted, whether or not it succeeded, so it runs at most once
// for a given set of defaults.
constexpr std::string_view kLegacyMigrationFlag = "TempiroEngine.legacyMigrationComplete";

Date now() {
    return std::chrono::system_clock::now();
}

void print(const std::string& line) {
    std::cout << line << std::endl;
}

// Rethrows to reach the message; anything not derived from std::exception reads as "unknown
// error".
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "unknown error";
    }
}

// The host's configuration and server as they were when the job started: the job reads them
// on its own thread while the host may change.
class RunContext final : public JobExecutorContext {
public:
    // Copies the host's answers at construction; the store is shared by reference, so it must
    // outlive the worker thread.
    RunContext(const JobExecutorContext& host, TempiroStore& store)
        : configuration_(host.configuration()), currentServerName_(host.currentServerName()), store_(store) {}

    [[nodiscard]] std::optional<AppConfiguration> configuration() const override { return configuration_; }
    [[nodiscard]] std::optional<std::string> currentServerName() const override { return currentServerName_; }
    [[nodiscard]] TempiroStore* tempiroStore() const override { return &store_; }

private:
    const std::optional<AppConfiguration> configuration_;
    const std::optional<std::string> currentServerName_;
    TempiroStore& store_;
};

// The run recorded for one entry of the history earlier releases kept.
JobRun legacyRun(const JobHistoryEntry& entry, const std::string& queueId) {
    // An unreadable job type becomes exportLibrary. Each migrated run is recorded as a dry run
    // with limit 0, completed or failed according to the entry's success flag.
    JobRun run;
    run.id = entry.id.text();
    run.queueId = queueId;
    run.jobType = fromRaw<JobType>(entry.jobType).value_or(JobType::exportLibrary);
    run.serverName = entry.serverName;
    run.configuration.serverName = entry.serverName;
    run.configuration.selectedLibraryIds = {entry.libraryIds.begin(), entry.libraryIds.end()};
    run.configuration.dryRun = true;
    run.configuration.limit = 0;
    run.state = entry.success ? JobRunState::completed : JobRunState::failed;
    run.startedAt = entry.createdAt;
    run.completedAt = entry.completedAt;
    run.durationSecs = entry.durationSeconds;
    run.resultSummary = entry.summary;
    run.totalProcessed = entry.totalProcessed;
    run.successCount = entry.successCount;
    run.skipCount = entry.skippedCount;
    run.errorCount = entry.errorCount;
    for (const JobHistoryEntry::LogEntryData& line : entry.logs) {
        run.logs.push_back({line.timestamp, line.level, line.message, line.item, line.library});
    }
    run.createdAt = entry.createdAt;
    return run;
}

std::vector<std::shared_ptr<Job>> jobsOf(const std::vector<JobRun>& runs) {
    std::vector<std::shared_ptr<Job>> jobs;
    jobs.reserve(runs.size());
    for (const JobRun& run : runs) jobs.push_back(run.toJob());
    return jobs;
}

// Used to compare two run lists by identity and order only, not by content.
std::vector<std::string> idsOf(const std::vector<JobRun>& runs) {
    std::vector<std::string> ids;
    ids.reserve(runs.size());
    for (const JobRun& run : runs) ids.push_back(run.id);
    return ids;
}

}  // namespace

// A job running here: the screen's job, the twin that works on the worker thread, and the
// marker row that tells the agent the queue is busy.
struct QueueManager::RunningJob {
    std::shared_ptr<Job> job;
    std::shared_ptr<Job> twin;
    // A copy of the twin's token, so the GUI thread can cancel the worker's job without touching
    // the twin.
    CancellationToken twinCancellation;
    // The id of the running row inserted in the store at start; finishRun deletes that row.
    std::string markerId;
    Date start;
    // Forwards a cancel of the screen's job to the twin; it is cancelled in finishRun.
    Job::Observation cancelWatch;
    // Joined in finishRun or in the destructor.
    std::thread worker;
};

QueueManager::QueueError::QueueError(Case errorCase)
    : KorvessaError([errorCase] {
          switch (errorCase) {
              case Case::notConfigured: return "Job queue not properly configured";
              case Case::jobNotFound: return "Job not found in queue";
              case Case::queuePaused: return "Queue is paused or stopped. Resume the queue before submitting jobs.";
          }
          return "Job queue not properly configured";
      }()),
      case_(errorCase) {}

QueueManager::QueueManager(TempiroStore& store, Options options, QObject* parent)
    : QObject(parent), store_(store), options_(std::move(options)) {
    // The timer only starts in startPolling(), which configure() calls last.
    connect(&pollTimer_, &QTimer::timeout, this, &QueueManager::poll);
}

QueueManager::~QueueManager() {
    // Cancels every twin and waits for its worker, so no worker thread is still running once the
    // manager is gone.
    for (auto& [queueId, running] : running_) {
        running->twinCancellation.cancel();
        if (running->worker.joinable()) running->worker.join();
    }
}

UserDefaults& QueueManager::defaults() const {
    // Falls back to the standard defaults when the options name none.
    return options_.defaults != nullptr ? *options_.defaults : UserDefaults::standard();
}

// ---- Start-up

void QueueManager::configure(const JobExecutorContext* host) {
    // The order matters: the default queue id must be known before migration files legacy runs
    // under it. If reading the queues fails, nothing after it runs, polling included.
    host_ = host;
    try {
        defaultQueueId_ = store_.defaultQueue().id;
        queues_ = store_.fetchQueues();
        emit queuesChanged();
    } catch (const std::exception& error) {
        print(std::string("QueueManager: Failed to initialize: ") + error.what());
        return;
    }
    migrateLegacyHistory();
    cleanupStaleRunningJobs();
    loadHistory();
    cleanupRetention();
    startPolling();
}

void QueueManager::reloadQueues() {
    try {
        defaultQueueId_ = store_.defaultQueue().id;
        queues_ = store_.fetchQueues();
        emit queuesChanged();
    } catch (const std::exception& error) {
        print(std::string("QueueManager: Failed to reload: ") + error.what());
        return;
    }
    // Unlike configure(), this only reloads: no migration, no cleanup and no polling restart.
    loadHistory();
}

void QueueManager::migrateLegacyHistory() {
    UserDefaults& settings = defaults();
    if (settings.boolForKey(std::string(kLegacyMigrationFlag))) return;
    try {
        if (const std::optional<std::vector<JobHistoryEntry>> entries = LegacyJobHistory::read(settings)) {
            // Each entry goes to the default queue; the legacy key is removed only after every
            // insert has returned.
            for (const JobHistoryEntry& entry : *entries) store_.insertJobRun(legacyRun(entry, defaultQueueId_));
            settings.removeObject(std::string(LegacyJobHistory::kKey));
        }
    } catch (const std::exception& error) {
        // The history stays where it was; the flag below keeps it from being tried again.
        print(std::string("QueueManager: Failed to migrate regular job history: ") + error.what());
    }
    // Runs whether or not the regular history moved.
    CompoundJobQueue::removeLegacyHistory(settings);
    try {
        // Set even after a failed migration above.
        settings.set(std::string(kLegacyMigrationFlag), true);
    } catch (const UserDefaultsError& error) {
        print("QueueManager: Failed to migrate regular job history: " + error.message());
    }
}

void QueueManager::cleanupStaleRunningJobs() {
    // A run of this application that is still open was left by a session that ended; an
    // agent's run only when no agent holds the lock, or it may be working on it right now.
    std::optional<TempiroHelperLock> noAgent;
    try {
        // Obtaining the lock shows that no agent holds it, and noAgent keeps holding it until this
        // function returns. An empty path means the default lock file, and a throw counts as an
        // agent being present.
        noAgent = TempiroHelperLock::tryAcquire(options_.helperLockURL.empty() ? TempiroHelperLock::defaultURL()
                                                                               : options_.helperLockURL);
    } catch (const std::exception&) {
        noAgent.reset();
    }
    try {
        std::int64_t cleaned = 0;
        // Each run is a copy, which is changed and written back.
        for (JobRun run : store_.activeRuns(TempiroStore::RunLogs::included)) {
            const bool agentRun = run.scheduledJobId.has_value();
            // A run with a scheduled job id belongs to the agent; it is closed only when the lock
            // was obtained.
            if (agentRun && !noAgent) continue;
            run.state = JobRunState::failed;
            run.completedAt = now();
            run.resultSummary = "Terminated \u2014 app was closed while job was running";
            store_.updateJobRun(run);
            ++cleaned;
        }
        if (cleaned > 0) {
            print("QueueManager: Cleaned up " + std::to_string(cleaned) +
                  " stale running job(s) from previous session");
        }
    } catch (const std::exception& error) {
        print(std::string("QueueManager: Failed to clean up stale jobs: ") + error.what());
    }
}

void QueueManager::loadHistory() {
    try {
        // Fetched without logs, as in poll().
        setRecentRuns(store_.recentRuns(kHistoryLimit, TempiroStore::RunLogs::omitted));
    } catch (const std::exception& error) {
        print(std::string("QueueManager: Failed to load history: ") + error.what());
    }
}

void QueueManager::cleanupRetention() {
    try {
        UserDefaults& settings = defaults();
        // Retention settings are read as strings through the key lookup passed in; the store
        // applies them as of now and reports how many runs and news items it removed.
        const RetentionCleanup cleanup =
            store_.applyRetention(RetentionSettings::current([&settings](std::string_view key) {
                                      return settings.stringForKey(std::string(key));
                                  }),
                                  now());
        if (cleanup.removedRuns > 0)
            print("QueueManager: Cleaned up " + std::to_string(cleanup.removedRuns) + " old job run(s)");
        if (cleanup.removedNewsItems > 0) {
            print("QueueManager: Cleaned up " + std::to_string(cleanup.removedNewsItems) + " old news item(s)");
        }
    } catch (const std::exception& error) {
        print(std::string("QueueManager: Failed to cleanup old runs and news items: ") + error.what());
    }
}

void QueueManager::startPolling() {
    // Stopping first lets a second call restart the interval.
    pollTimer_.stop();
    pollTimer_.start(options_.pollInterval);
}

// ---- Polling

void QueueManager::poll() {
    // A failed read leaves every list as it was, and the next tick tries again.
    const std::map<std::string, JobRun> previousActive = activeRuns_;
    std::vector<JobRun> active;
    std::vector<JobRun> recent;
    try {
        active = store_.activeRuns(TempiroStore::RunLogs::omitted);
        recent = store_.recentRuns(kHistoryLimit, TempiroStore::RunLogs::omitted);
    } catch (const std::exception& error) {
        print(std::string("QueueManager poll error: ") + error.what());
        return;
    }
    applyPollResults(active, previousActive, recent);
}

void QueueManager::applyPollResults(const std::vector<JobRun>& active,
                                    const std::map<std::string, JobRun>& previousActive,
                                    const std::vector<JobRun>& recent) {
    // A queue keeps the run that first made it busy until a poll finds it idle.
    std::map<std::string, JobRun> newlySeen;
    // Example: activeRuns_ holds run r1 for queue A. A poll that finds r2 in A lists it in
    // newlySeen, but try_emplace keeps r1; a poll that finds nothing in A erases A. A queue seen
    // for the first time takes its run, and with two active runs in one queue the later one in the
    // list wins.
    std::set<std::string> busyQueues;
    for (const JobRun& run : active) {
        busyQueues.insert(run.queueId);
        const auto known = previousActive.find(run.queueId);
        if (known == previousActive.end() || known->second.id != run.id) newlySeen.insert_or_assign(run.queueId, run);
    }
    bool activeChanged = false;
    for (const auto& [queueId, run] : newlySeen)
        activeChanged = activeRuns_.try_emplace(queueId, run).second || activeChanged;
    activeChanged =
        std::erase_if(activeRuns_, [&](const auto& entry) { return !busyQueues.contains(entry.first); }) > 0 ||
        activeChanged;
    if (activeChanged) emit activeRunsChanged();

    // Runs already shown stay as they were; only ids not yet shown are added from the store.
    std::vector<JobRun> merged = recentRuns_;
    std::set<std::string> shown;
    for (const JobRun& run : recentRuns_) shown.insert(run.id);
    for (const JobRun& run : recent) {
        if (!shown.contains(run.id)) merged.push_back(run);
    }
    const auto sortKey = [](const JobRun& run) {
        // Newest first by completion time, else by start time; a run with neither sorts last, and
        // stable_sort keeps ties in their current order. Example: shown a (10:05) and b (10:00),
        // store adds c (10:07), giving c, a, b.
        return run.completedAt.value_or(run.startedAt.value_or(Date::min()));
    };
    std::stable_sort(merged.begin(), merged.end(),
                     [&](const JobRun& left, const JobRun& right) { return sortKey(left) > sortKey(right); });
    // Cut to the cap; when the ids and their order equal the current list, no signal fires.
    if (merged.size() > maxCompletedJobs) merged.resize(maxCompletedJobs);
    if (idsOf(merged) == idsOf(recentRuns_)) return;
    setRecentRuns(std::move(merged));
    emit calendarReloadRequested();
}

// completedJobs_ is rebuilt from the runs, replacing the jobs that recordCompletion prepended.
void QueueManager::setRecentRuns(std::vector<JobRun> runs) {
    recentRuns_ = std::move(runs);
    completedJobs_ = jobsOf(recentRuns_);
    emit recentRunsChanged();
    emit completedJobsChanged();
}

// ---- Queues of jobs

std::string QueueManager::queueId(const Job& job) {
    // A job for a server that has its own queue goes there; without a server id, with no queue for
    // it, or on a read error, it goes to the default queue.
    if (const std::optional<std::string>& server = job.configuration().serverMachineId) {
        try {
            if (const std::optional<TempiroQueue> queue = store_.queue(*server)) return queue->id;
        } catch (const std::exception&) {
            // The default queue serves a job whose queue cannot be read.
        }
    }
    return defaultQueueId_;
}

bool QueueManager::isQueueBusy(const std::string& queueId) {
    // Busy if this process runs a job there, the last poll saw an active run, or the store has one
    // now; a failed store query counts as idle.
    if (running_.contains(queueId) || activeRuns_.contains(queueId)) return true;
    try {
        return !store_.activeRuns(queueId, TempiroStore::RunLogs::omitted).empty();
    } catch (const std::exception&) {
        return false;
    }
}

bool QueueManager::isQueueRunning(const std::string& queueId) const {
    const auto queue =
        std::find_if(queues_.begin(), queues_.end(), [&](const TempiroQueue& each) { return each.id == queueId; });
    // An id missing from the loaded list counts as running.
    return queue == queues_.end() || queue->state == QueueState::running;
}

bool QueueManager::isQueueRunningForServer(const std::optional<std::string>& serverId) {
    if (serverId) {
        try {
            if (const std::optional<TempiroQueue> queue = store_.queue(*serverId)) return isQueueRunning(queue->id);
        } catch (const std::exception&) {
            // Answered for the default queue.
        }
    }
    return isQueueRunning(defaultQueueId_);
}

std::vector<std::shared_ptr<Job>> QueueManager::runningJobs() const {
    std::vector<std::shared_ptr<Job>> jobs;
    for (const auto& [queueId, running] : running_) jobs.push_back(running->job);
    return jobs;
}

// ---- Submitting and running

void QueueManager::submit(const std::shared_ptr<Job>& job) {
    const std::string queue = queueId(*job);
    // Any throw from enqueueForHelper, such as a failed store insert, reaches the caller.
    if (isQueueRunning(queue) && !isQueueBusy(queue)) {
        run(job, queue);
    } else {
        enqueueForHelper(job);
    }
}

void QueueManager::run(const std::shared_ptr<Job>& job, const std::string& queueId) {
    // run() checks the queue again itself; here a failed hand-off marks the job failed instead of
    // throwing.
    if (running_.contains(queueId)) {
        // One job per queue: a second one waits for the agent instead.
        try {
            enqueueForHelper(job);
        } catch (const std::exception& error) {
            job->setState(JobState::failed);
            job->log(JobLogEntry::Level::error, std::string("Job failed: ") + error.what());
        }
        return;
    }
    auto entry = std::make_unique<RunningJob>();
    RunningJob& running = *entry;
    running.job = job;
    // Registered before anything else, so isQueueBusy() and a second run() see the queue as taken.
    running_.insert_or_assign(queueId, std::move(entry));
    setCurrentJob(job);
    job->setState(JobState::running);

    const auto queue =
        std::find_if(queues_.begin(), queues_.end(), [&](const TempiroQueue& each) { return each.id == queueId; });
    // An id not in the loaded list is shown as "Default".
    const std::string queueName = queue == queues_.end() ? "Default" : queue->name;
    job->setQueueName(queueName);
    job->log(JobLogEntry::Level::info, "Job started in queue: " + queueName);
    running.start = now();

    // The marker is a running row with a fresh id; cleanupStaleRunningJobs() closes it if the
    // application ends before finishRun deletes it.
    JobRun marker;
    marker.id = UUID::random().text();
    marker.queueId = queueId;
    marker.jobType = job->type();
    marker.configuration = job->configuration();
    marker.state = JobRunState::running;
    marker.startedAt = running.start;
    marker.createdAt = running.start;
    running.markerId = marker.id;
    try {
        store_.insertJobRun(marker);
    } catch (const std::exception&) {
        // Without the marker the agent may take the queue too; the run goes on regardless.
    }

    if (host_ == nullptr) {
        // Without a host the run ends at once, but through the same queued finishRun with an empty
        // update, so callers never see it end inside run().
        const std::exception_ptr failure = std::make_exception_ptr(QueueError(QueueError::Case::notConfigured));
        QMetaObject::invokeMethod(
            this, [this, queueId, failure] { finishRun(queueId, {}, failure); }, Qt::QueuedConnection);
        return;
    }

    // The twin shares the id, type, creation time and configuration but is a separate object, so
    // the worker never writes the screen's job.
    running.twin = std::make_shared<Job>(job->id(), job->type(), job->createdAt(), job->configuration());
    running.twin->setState(JobState::running);
    running.twinCancellation = running.twin->cancellationToken();
    // Job::cancel signals the token before it announces the new state.
    running.cancelWatch = job->observe([job = job.get(), token = running.twinCancellation](Job::Change change) mutable {
        if (change == Job::Change::state && job->cancellationToken().isCancelled()) token.cancel();
    });

    auto context = std::make_shared<RunContext>(*host_, store_);
    // The worker owns a copy of the executor options and a share of the context, so later changes
    // on the host do not reach it.
    running.worker = std::thread([this, queueId, twin = running.twin, context, options = options_.executorOptions] {
        // Each update crosses to the GUI thread as a queued call and is dropped if the run has
        // already been finished.
        JobMirror mirror(*twin, [this, queueId](JobUpdate update) {
            QMetaObject::invokeMethod(
                this,
                [this, queueId, update = std::move(update)] {
                    if (const auto found = running_.find(queueId); found != running_.end())
                        update.apply(*found->second->job);
                },
                Qt::QueuedConnection);
        });
        std::exception_ptr failure;
        try {
            JobExecutor(*twin, *context, options).execute();
        } catch (...) {
            failure = std::current_exception();
        }
        // mirror.finish() runs here, on the worker, after execution; the final update and any
        // exception travel together to finishRun.
        QMetaObject::invokeMethod(
            this, [this, queueId, last = mirror.finish(), failure] { finishRun(queueId, last, failure); },
            Qt::QueuedConnection);
    });
}

void QueueManager::finishRun(const std::string& queueId, const JobUpdate& last, const std::exception_ptr& failure) {
    const auto found = running_.find(queueId);
    if (found == running_.end()) return;
    // Taken out of the map before joining; the join waits only for the worker to return, since
    // posting this call is its last step.
    std::unique_ptr<RunningJob> running = std::move(found->second);
    running_.erase(found);
    if (running->worker.joinable()) running->worker.join();
    running->cancelWatch.cancel();
    const std::shared_ptr<Job>& job = running->job;
    // The worker's last changes land before the outcome below, which may overwrite the state.
    last.apply(*job);

    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const JobCancelledError&) {
            // A cancelled run gets no made-up result.
            job->setState(JobState::cancelled);
            job->log(JobLogEntry::Level::info, "Job was cancelled");
        } catch (...) {
            const std::string description = describe(failure);
            job->setState(JobState::failed);
            job->log(JobLogEntry::Level::error, "Job failed: " + description);
            // A result the executor already set is kept; otherwise a failed one is built with one
            // error and the progress counts so far.
            if (!job->result()) {
                JobResult result;
                result.success = false;
                result.summary = "Job failed: " + description;
                result.totalProcessed = job->progress().processedItems;
                result.successCount = job->progress().successCount;
                result.errorCount = 1;
                result.startTime = running->start;
                result.endTime = now();
                result.errors.push_back({"Job Execution", description, now()});
                job->setResult(std::move(result));
            }
        }
    }

    try {
        store_.db().run("DELETE FROM job_runs WHERE id = ?", {running->markerId});
    } catch (const std::exception&) {
        // A marker left behind is closed at the next start.
    }
    // Persisted and added to the lists before the finish signal, so listeners find the run
    // recorded.
    recordCompletion(job, queueId);
    emit calendarReloadRequested();

    // Only runs with a result and a server id add a runtime sample, measured in seconds between
    // the result's start and end times.
    if (const std::optional<JobResult>& result = job->result()) {
        if (const std::optional<std::string>& server = job->configuration().serverMachineId) {
            try {
                store_.recordRuntime(std::string(toRaw(job->type())), *server,
                                     std::chrono::duration<double>(result->endTime - result->startTime).count());
            } catch (const std::exception&) {
                // Statistics only shape estimates; a lost sample is no failure.
            }
        }
    }
    // Another queue's running job becomes current, the first in queue-id order, or none.
    setCurrentJob(running_.empty() ? nullptr : running_.begin()->second->job);
    emit jobFinished(QString::fromStdString(job->id().text()));
}

void QueueManager::recordCompletion(const std::shared_ptr<Job>& job, const std::optional<std::string>& queueId) {
    // Clears the current job only when it equals this one; both lists take the job at the front
    // and are cut back to maxCompletedJobs.
    if (currentJob_ && *currentJob_ == *job) setCurrentJob(nullptr);
    completedJobs_.insert(completedJobs_.begin(), job);
    if (completedJobs_.size() > maxCompletedJobs) completedJobs_.resize(maxCompletedJobs);
    emit completedJobsChanged();

    // A missing queue id means the default queue.
    const JobRun run = JobRun::fromJob(*job, queueId.value_or(defaultQueueId_));
    try {
        store_.insertJobRun(run);
    } catch (const std::exception& error) {
        print(std::string("QueueManager: Failed to persist job run: ") + error.what());
    }
    recentRuns_.insert(recentRuns_.begin(), run);
    if (recentRuns_.size() > maxCompletedJobs) recentRuns_.resize(maxCompletedJobs);
    emit recentRunsChanged();
    emit unreadNewsCountMayHaveChanged();
}

// A one-time scheduled job due now; if its insert throws, the job's state is unchanged and no
// helper starts.
void QueueManager::enqueueForHelper(const std::shared_ptr<Job>& job) {
    const Date created = now();
    ScheduledJob handOff;
    handOff.id = UUID::random().text();
    handOff.queueId = queueId(*job);
    handOff.name = job->displayName();
    handOff.enabled = true;
    handOff.jobType = job->type();
    handOff.configuration = job->configuration();
    handOff.serverId = job->configuration().serverMachineId;
    handOff.schedule.type = ScheduleType::once;
    handOff.schedule.onceDate = created;
    handOff.createdAt = handOff.updatedAt = created;
    handOff.nextRunAt = created;
    store_.insertScheduledJob(handOff);

    job->setState(JobState::queued);
    job->log(JobLogEntry::Level::info, "Job queued for helper execution");
    // The starter from the options, when set, replaces the default helper start.
    if (options_.startHelper) {
        options_.startHelper();
    } else {
        TempiroHelperManager::startHelper();
    }
}

void QueueManager::setCurrentJob(std::shared_ptr<Job> job) {
    if (currentJob_ == job) return;
    currentJob_ = std::move(job);
    emit currentJobChanged();
}

// ---- Scheduled jobs and queues

void QueueManager::setScheduledJobEnabled(const std::string& id, bool enabled) {
    std::optional<ScheduledJob> job = store_.fetchScheduledJob(id);
    if (!job) return;
    const Date changed = now();
    job->enabled = enabled;
    job->updatedAt = changed;
    // Enabling sets the next run from the schedule, or now when the schedule has no next date;
    // disabling clears it.
    job->nextRunAt = enabled ? job->schedule.nextRunDate(changed).value_or(changed) : std::optional<Date>();
    store_.updateScheduledJob(*job);
    emit scheduledJobsChanged();
}

void QueueManager::loadQueueList() {
    queues_ = store_.fetchQueues();
    emit queuesChanged();
}

TempiroQueue QueueManager::createQueue(const std::string& name) {
    TempiroQueue queue;
    queue.id = UUID::random().text();
    queue.name = name;
    queue.createdAt = now();
    // A new queue goes last in sort order.
    queue.sortOrder = static_cast<std::int64_t>(queues_.size());
    queue.state = QueueState::running;
    store_.insertQueue(queue);
    loadQueueList();
    return queue;
}

void QueueManager::renameQueue(const std::string& id, const std::string& name) {
    std::optional<TempiroQueue> queue = store_.fetchQueue(id);
    if (!queue) return;
    queue->name = name;
    store_.updateQueue(*queue);
    loadQueueList();
}

void QueueManager::deleteQueue(const std::string& id) {
    store_.db().run("DELETE FROM queues WHERE id = ?", {id});
    loadQueueList();
}

void QueueManager::setQueueState(const std::string& id, QueueState state, const char* failureLine) {
    try {
        store_.db().run("UPDATE queues SET state = ? WHERE id = ?", {toRaw(state), id});
        loadQueueList();
    } catch (const std::exception& error) {
        print(failureLine + std::string(error.what()));
    }
}

void QueueManager::stopQueue(const std::string& id) {
    // Only stopping cancels the job running here; pausing leaves it to finish.
    if (const auto found = running_.find(id); found != running_.end()) found->second->job->cancel();
    setQueueState(id, QueueState::stopped, "QueueManager: Failed to stop queue: ");
}

void QueueManager::pauseQueue(const std::string& id) {
    setQueueState(id, QueueState::paused, "QueueManager: Failed to pause queue: ");
}

void QueueManager::resumeQueue(const std::string& id) {
    setQueueState(id, QueueState::running, "QueueManager: Failed to resume queue: ");
}

}  // namespace korvessa::gui
