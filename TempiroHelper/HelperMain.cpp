/*
 * Drives one agent run: helperMain takes the single-instance lock and opens the store, then
 * PassLoop reads the due jobs on every pass and hands one job per idle queue to a QueueProcessor
 * on a thread of its own. InFlight is the state the loop shares with those threads: a queue enters
 * it at launch and leaves when its thread finishes. Thread objects are kept per queue and joined
 * before that queue is relaunched, before every return and in the destructor. The threads' store
 * failures are gathered in an atomic flag that decides the exit status.
 */
#include "HelperMain.h"

#include "Jobs/TempiroHelperLock.h"
#include "QueueProcessor.h"
#include "Scheduler/TempiroStore.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace korvessa::helper {

namespace {

// The queues whose task is running, shared by the pass loop and the queue threads.
class InFlight {
public:
    void add(const std::string& queueId) {
        const std::scoped_lock lock(mutex_);
        queues_.insert(queueId);
    }
    void remove(const std::string& queueId) {
        const std::scoped_lock lock(mutex_);
        queues_.erase(queueId);
    }
    [[nodiscard]] std::set<std::string> snapshot() const {
        const std::scoped_lock lock(mutex_);
        return queues_;
    }
    [[nodiscard]] bool empty() const {
        const std::scoped_lock lock(mutex_);
        return queues_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::set<std::string> queues_;
};

// The pass loop over an open store; returns whether every pass could read the due jobs.
class PassLoop {
public:
    PassLoop(TempiroStore& store, const AgentSettings& settings, HelperLog& log)
        : store_(store), settings_(settings), log_(log) {}

    PassLoop(const PassLoop&) = delete;
    PassLoop& operator=(const PassLoop&) = delete;
    PassLoop(PassLoop&&) = delete;
    PassLoop& operator=(PassLoop&&) = delete;
    // Joins every queue thread, so no thread outlives the store, settings or log it refers to.
    ~PassLoop() { joinAll(); }

    // False when a queue's store step failed or the due jobs could not be read.
    [[nodiscard]] bool run() {
        // Counts consecutive passes with nothing launched and nothing running, and two in a row
        // end the run. For example, a launch on pass 1, a job still running on pass 2 and quiet
        // passes 3 and 4 end the run with the "after 4 passes" line. Quiet passes 1 and 2 log "No
        // due jobs".
        int quietPasses = 0;
        for (int pass = 1;; ++pass) {
            // Taken before the read: a queue whose task ends after it may have read its job
            // as still due, and must not run it again.
            const std::set<std::string> busy = inFlight_.snapshot();
            TempiroStore::DueJobs due;
            try {
                due = store_.dueJobs(std::chrono::system_clock::now());
            } catch (const std::exception& error) {
                log_(std::string("ERROR: ") + error.what());
                joinAll();  // the queues already started finish their jobs and records
                return false;
            }
            for (const TempiroStore::UnreadableJob& job : due.unreadable) {
                log_("  Skipping unreadable scheduled job " + job.id + ": " + job.error);
            }
            const std::map<std::string, ScheduledJob> selection = select(std::move(due.jobs), busy);
            if (!selection.empty()) {
                log_("Pass " + std::to_string(pass) + ": Launching " + std::to_string(selection.size()) + " queue(s)");
                for (const auto& [queueId, job] : selection) launch(queueId, job);
            }

            if (!inFlight_.empty() || !selection.empty()) {
                quietPasses = 0;
            } else if (++quietPasses >= 2) {
                log_(pass > 2 ? "All jobs complete after " + std::to_string(pass) + " passes, exiting"
                              : std::string("No due jobs, exiting"));
                joinAll();
                return !storeFailed_;
            }
            std::this_thread::sleep_for(settings_.passInterval);
        }
    }

private:
    // The earliest due job of each queue that has no task running.
    static std::map<std::string, ScheduledJob> select(std::vector<ScheduledJob> jobs,
                                                      const std::set<std::string>& busy) {
        std::map<std::string, ScheduledJob> selection;
        for (ScheduledJob& job : jobs) {
            // Keeps the first job listed for each queue and drops queues that were busy at the
            // snapshot, so which job counts as earliest follows the order that dueJobs returns.
            if (selection.contains(job.queueId) || busy.contains(job.queueId)) continue;
            // The key is copied before the job is moved into the map, so it is never read from the
            // moved value.
            const std::string queueId = job.queueId;
            selection.emplace(queueId, std::move(job));
        }
        return selection;
    }

    void launch(const std::string& queueId, const ScheduledJob& job) {
        log_("  Launching [" + queueId + "]: " + job.name);
        // The queue is marked busy before its thread starts, so the next pass's snapshot already
        // excludes it.
        inFlight_.add(queueId);
        // A previous thread for this queue has already left InFlight, so this join returns once
        // that thread exits. Assigning over a joinable std::thread would call std::terminate.
        if (const auto finished = threads_.find(queueId); finished != threads_.end()) finished->second.join();
        // queueId and job are captured by value, so the thread keeps its own copies after this
        // pass's selection map is gone.
        threads_.insert_or_assign(queueId, std::thread([this, queueId, job] {
                                      const QueueOutcome outcome = QueueProcessor(store_, job, settings_, log_).run();
                                      finish(queueId, job, outcome);
                                  }));
    }

    // Runs on the queue thread. The flag is atomic because several threads may set it, and the
    // queue leaves InFlight only after its line is logged.
    void finish(const std::string& queueId, const ScheduledJob& job, QueueOutcome outcome) {
        switch (outcome) {
            case QueueOutcome::processed: log_("  [" + queueId + "] Finished: " + job.name); break;
            case QueueOutcome::skipped: log_("  [" + queueId + "] Skipped (queue busy in SQLite): " + job.name); break;
            case QueueOutcome::failed:
                storeFailed_ = true;
                log_("  [" + queueId + "] Stopped by a store error: " + job.name);
                break;
        }
        inFlight_.remove(queueId);
    }

    void joinAll() {
        for (auto& [queueId, thread] : threads_) {
            if (thread.joinable()) thread.join();
        }
    }

    TempiroStore& store_;
    const AgentSettings& settings_;
    HelperLog& log_;
    InFlight inFlight_;
    std::map<std::string, std::thread> threads_;  // touched by the pass loop only
    std::atomic<bool> storeFailed_ = false;
};

}  // namespace

int helperMain(const AgentSettings& settings, HelperLog& log) {
    log("helperMain entered");
    // The lock is declared before the store, so the store is destroyed first and the lock is
    // released only after it.
    std::optional<TempiroHelperLock> lock;
    std::unique_ptr<TempiroStore> store;
    try {
        lock = TempiroHelperLock::tryAcquire(settings.lockFileURL);
        if (!lock) {
            log("Another TempiroHelper is running, exiting");
            return 0;
        }
        store = std::make_unique<TempiroStore>(settings.databaseURL);
    } catch (const std::exception& error) {
        log(std::string("ERROR: ") + error.what());
        log("TempiroHelper finished");
        return 1;
    }
    log("Store opened successfully");
    const bool succeeded = PassLoop(*store, settings, log).run();
    log("TempiroHelper finished");
    return succeeded ? 0 : 1;
}

}  // namespace korvessa::helper
