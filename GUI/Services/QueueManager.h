#pragma once

#include "Foundation/KorvessaError.h"
#include "Foundation/UserDefaults.h"
#include "Jobs/Job.h"
#include "Jobs/JobExecutor.h"
#include "Jobs/JobExecutorContext.h"
#include "Scheduler/JobRun.h"
#include "Scheduler/TempiroQueue.h"
#include "Scheduler/TempiroStore.h"
#include "Services/JobMirror.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::gui {

// What a queue manager runs its jobs with and where it finds the agent.
struct QueueManagerOptions {
    JobExecutor::Options executorOptions;
    // Asks the agent to run now; empty: TempiroHelperManager::startHelper().
    std::function<void()> startHelper;
    // Null: UserDefaults::standard().
    UserDefaults* defaults = nullptr;
    // Empty: TempiroHelperLock::defaultURL().
    std::filesystem::path helperLockURL;
    std::chrono::milliseconds pollInterval{std::chrono::seconds(5)};
};

// The desktop application's front end to the scheduler. A submitted job runs at once in its
// queue when that queue is running and free, on a thread of its own, one job per queue;
// otherwise it goes to the background agent as a one-time scheduled job due now. Every run
// that ends here is recorded in the scheduler store, and a poll every 5 seconds brings the
// agent's runs to the screens.
//
// Lives on the GUI thread: every member is called there and every signal is emitted there.
// A running job's own Job object stays on the GUI thread too; the work happens on a twin
// whose changes come back as queued updates.
class QueueManager : public QObject {
    Q_OBJECT

public:
    class QueueError : public KorvessaError {
    public:
        enum class Case { notConfigured, jobNotFound, queuePaused };

        explicit QueueError(Case errorCase);

        [[nodiscard]] Case errorCase() const noexcept { return case_; }

    private:
        Case case_;
    };

    using Options = QueueManagerOptions;

    static constexpr std::size_t maxCompletedJobs = 50;

    explicit QueueManager(TempiroStore& store, Options options = {}, QObject* parent = nullptr);
    QueueManager(const QueueManager&) = delete;
    QueueManager& operator=(const QueueManager&) = delete;
    QueueManager(QueueManager&&) = delete;
    QueueManager& operator=(QueueManager&&) = delete;
    // Cancels the jobs still running and waits for their threads.
    ~QueueManager() override;

    // Start-up: reads the default queue and the queues, moves the legacy history into the
    // store, closes the runs an earlier session left open, loads the history, applies the
    // retention settings and starts polling. `host` (the application state) supplies the
    // configuration and current server when a job starts, and must outlive the manager.
    void configure(const JobExecutorContext* host);
    // Reads the default queue and the queues again, then the history.
    void reloadQueues();

    // ---- Published state
    [[nodiscard]] const std::shared_ptr<Job>& currentJob() const noexcept { return currentJob_; }
    [[nodiscard]] std::vector<std::shared_ptr<Job>> runningJobs() const;
    [[nodiscard]] const std::vector<std::shared_ptr<Job>>& completedJobs() const noexcept { return completedJobs_; }
    [[nodiscard]] const std::vector<TempiroQueue>& queues() const noexcept { return queues_; }
    // One pending or running run per queue, as the polls found them.
    [[nodiscard]] const std::map<std::string, JobRun>& activeRuns() const noexcept { return activeRuns_; }
    [[nodiscard]] const std::vector<JobRun>& recentRuns() const noexcept { return recentRuns_; }
    [[nodiscard]] const std::string& defaultQueueId() const noexcept { return defaultQueueId_; }
    [[nodiscard]] TempiroStore& store() noexcept { return store_; }

    // ---- Queues of jobs
    // The queue of the job's server, else the default queue.
    [[nodiscard]] std::string queueId(const Job& job);
    // A job of the queue runs here, or the store holds a pending or running run of it.
    [[nodiscard]] bool isQueueBusy(const std::string& queueId);
    // The loaded queue's state is running; a queue that is not loaded counts as running.
    [[nodiscard]] bool isQueueRunning(const std::string& queueId) const;
    [[nodiscard]] bool isQueueRunningForServer(const std::optional<std::string>& serverId);

    // ---- Submitting
    // Runs the job here when its queue is running and free, else hands it to the agent;
    // throws the store's error when the hand-off fails.
    void submit(const std::shared_ptr<Job>& job);
    // Starts the job now in the queue and returns; jobFinished tells when it has ended and
    // been recorded. Raises nothing: every failure ends in the job.
    void run(const std::shared_ptr<Job>& job, const std::string& queueId);
    // Stores the job as a one-time scheduled job due now and starts the agent; the job becomes
    // queued. Throws the store's error, leaving the job as it was.
    void enqueueForHelper(const std::shared_ptr<Job>& job);

    // ---- Scheduled jobs and queues (store errors are thrown)
    void setScheduledJobEnabled(const std::string& id, bool enabled);
    TempiroQueue createQueue(const std::string& name);
    void renameQueue(const std::string& id, const std::string& name);
    // Fails while job runs still name the queue.
    void deleteQueue(const std::string& id);
    // These three never throw; a failure is printed.
    void stopQueue(const std::string& id);
    void pauseQueue(const std::string& id);
    void resumeQueue(const std::string& id);

    // Reads the active and recent runs now, as the poll timer does.
    void poll();

signals:
    void currentJobChanged();
    void completedJobsChanged();
    void queuesChanged();
    void activeRunsChanged();
    void recentRunsChanged();
    void scheduledJobsChanged();
    // A job run here has ended and is recorded.
    void jobFinished(const QString& jobId);
    // The calendar has runs to show again.
    void calendarReloadRequested();
    // A run ended here; its news may have changed the unread count.
    void unreadNewsCountMayHaveChanged();

private:
    struct RunningJob;

    void finishRun(const std::string& queueId, const JobUpdate& last, const std::exception_ptr& failure);
    void recordCompletion(const std::shared_ptr<Job>& job, const std::optional<std::string>& queueId);
    void setQueueState(const std::string& id, QueueState state, const char* failureLine);
    void loadQueueList();
    void loadHistory();
    void migrateLegacyHistory();
    void cleanupStaleRunningJobs();
    void cleanupRetention();
    void startPolling();
    void applyPollResults(const std::vector<JobRun>& active, const std::map<std::string, JobRun>& previousActive,
                          const std::vector<JobRun>& recent);
    void setCurrentJob(std::shared_ptr<Job> job);
    void setRecentRuns(std::vector<JobRun> runs);
    [[nodiscard]] UserDefaults& defaults() const;

    TempiroStore& store_;
    Options options_;
    const JobExecutorContext* host_ = nullptr;
    std::string defaultQueueId_;
    std::shared_ptr<Job> currentJob_;
    std::map<std::string, std::unique_ptr<RunningJob>> running_;  // by queue id
    std::vector<std::shared_ptr<Job>> completedJobs_;
    std::vector<TempiroQueue> queues_;
    std::map<std::string, JobRun> activeRuns_;
    std::vector<JobRun> recentRuns_;
    QTimer pollTimer_;
};

}  // namespace korvessa::gui
