/*
 * Sets up an in-process agent test with a store, a fake account service listing the fake server
 * Den, an account token file, and agent settings with zero pass and retry delays. Every job type
 * is routed through methodFor, which records the call and runs the behaviour a test gave to
 * setBehaviour, or succeed when there is none. The log sink strips the time-stamp prefix from each
 * line, appends it under mutex_ and wakes waitForLog, so tests can wait for messages. Helpers
 * insert queues and due jobs and read back a job's runs.
 */
#pragma once

#include "AgentSettings.h"
#include "Foundation/CurlTransport.h"
#include "Foundation/KeychainManager.h"
#include "Foundation/UUID.h"
#include "HelperLog.h"
#include "Jobs/JobExecutor.h"
#include "Scheduler/TempiroStore.h"
#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace korvessa::testing {

// The agent's parts in process: a real "tempiro.db" in a fresh folder, a fake account service
// that lists the fake media server "Den", the account token in the sealed token file, job
// methods the test decides on, passes back to back and a log the test reads.
class AgentTest : public ::testing::Test {
protected:
    using Method = std::function<void(JobExecutor&)>;

    // An empty path makes the store use tempiro.db in the test's own folder.
    AgentTest() : AgentTest(std::filesystem::path()) {}

    // With the store on `database`; empty: "tempiro.db" in the test's own folder.
    explicit AgentTest(const std::filesystem::path& database)
        : store(database.empty() ? folder / "tempiro.db" : database) {
        // store was built from folder in the initializer list; this works only because folder is
        // declared before store, and members initialize in declaration order.
        account.addServer(den, "Den");
        KeychainManager::writePlexTokenFile("account-token");
        settings.databaseURL = store.db().path();
        settings.lockFileURL = folder / "tempiro-helper.lock";
        settings.passInterval = std::chrono::milliseconds(0);
        settings.retryDelay = std::chrono::milliseconds(0);
        settings.executorOptions.clientSettings = PlexAPI::ClientSettings{account.addresses(), std::chrono::seconds(2)};
        settings.executorOptions.transport = std::make_shared<CurlTransport>();
        // Each wrapper looks up the behaviour when the job runs rather than now, so a setBehaviour
        // call after construction still takes effect.
        for (const JobType type : allJobTypes()) {
            methods = methods.with(type, [this, type](JobExecutor& executor) { methodFor(type)(executor); });
        }
        // settings holds only the address of methods, a fixture member, so it stays valid as long
        // as the fixture lives.
        settings.executorOptions.methods = &methods;
        defaultQueueId = store.defaultQueue().id;
    }

    // A method that completes its job, successfully, with one processed item.
    static void succeed(JobExecutor& executor) { executor.job().complete(result(true, "1 item done", 1)); }

    // successCount is processed minus errors; for example, 5 processed with 2 errors gives 3
    // successes. Start and end share one time stamp, so the duration is zero.
    static JobResult result(bool success, std::string summary, std::int64_t processed, std::int64_t errors = 0) {
        JobResult outcome;
        outcome.success = success;
        outcome.summary = std::move(summary);
        outcome.totalProcessed = processed;
        outcome.successCount = processed - errors;
        outcome.errorCount = errors;
        outcome.startTime = outcome.endTime = std::chrono::system_clock::now();
        return outcome;
    }

    void setBehaviour(JobType type, Method method) {
        const std::scoped_lock lock(mutex_);
        behaviour_[type] = std::move(method);
    }

    [[nodiscard]] std::vector<JobType> calls() const {
        const std::scoped_lock lock(mutex_);
        return calls_;
    }

    [[nodiscard]] std::string addQueue(const std::string& name, QueueState state = QueueState::running) {
        TempiroQueue queue;
        queue.id = UUID::random().text();
        queue.name = name;
        queue.createdAt = std::chrono::system_clock::now();
        queue.sortOrder = 1;
        queue.state = state;
        store.insertQueue(queue);
        return queue.id;
    }

    // Dated a minute in the past so the one-off schedule is already due.
    [[nodiscard]] static JobSchedule once() {
        JobSchedule schedule;
        schedule.type = ScheduleType::once;
        schedule.onceDate = std::chrono::system_clock::now() - std::chrono::minutes(1);
        return schedule;
    }

    [[nodiscard]] static JobSchedule daily() {
        JobSchedule schedule;
        schedule.type = ScheduleType::daily;
        schedule.time = {3, 30};
        return schedule;
    }

    // A scheduled job, stored, due a little while ago (`minutesAgo` earlier).
    ScheduledJob addDueJob(const std::string& name, JobType type, const std::string& queueId,
                           JobSchedule schedule = once(), LibraryJobConfiguration configuration = {},
                           int minutesAgo = 1) {
        ScheduledJob job;
        job.id = UUID::random().text();
        job.queueId = queueId;
        job.name = name;
        job.jobType = type;
        job.configuration = std::move(configuration);
        job.schedule = std::move(schedule);
        job.createdAt = job.updatedAt = std::chrono::system_clock::now();
        // nextRunAt is set directly in the past rather than computed from the schedule, so the job
        // is due on the next pass whatever its schedule.
        job.nextRunAt = std::chrono::system_clock::now() - std::chrono::minutes(minutesAgo);
        store.insertScheduledJob(job);
        return job;
    }

    // The log's messages, without their time stamps.
    [[nodiscard]] std::vector<std::string> lines() const {
        const std::scoped_lock lock(mutex_);
        return lines_;
    }
    [[nodiscard]] bool logged(const std::string& message) const {
        const std::vector<std::string> all = lines();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    [[nodiscard]] bool loggedStart(const std::string& prefix) const {
        const std::vector<std::string> all = lines();
        return std::any_of(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); });
    }
    // Waits until a line starting with `prefix` has been logged; false when `limit` passed first.
    bool waitForLog(const std::string& prefix, std::chrono::milliseconds limit = std::chrono::seconds(30)) const {
        // The predicate is checked under mutex_ first and again on each notify from the log sink,
        // so a line logged before the wait began still counts.
        std::unique_lock lock(mutex_);
        return logged_.wait_for(lock, limit, [&] {
            return std::any_of(lines_.begin(), lines_.end(),
                               [&](const std::string& line) { return line.starts_with(prefix); });
        });
    }

    // Fetches at most 1000 runs from recentRuns, with their logs, and keeps the ones belonging to
    // this scheduled job.
    [[nodiscard]] std::vector<JobRun> runsOf(const std::string& scheduledJobId) {
        std::vector<JobRun> runs;
        for (JobRun& run : store.recentRuns(1000, TempiroStore::RunLogs::included)) {
            if (run.scheduledJobId == scheduledJobId) runs.push_back(std::move(run));
        }
        return runs;
    }

    FakeMediaServer den{"den-token", FakeMediaLibrary::demo(), "machine-den"};
    FakeAccountService account{"account-token", FakeAccountService::demoAccount()};
    TemporaryDirectory folder;
    helper::AgentSettings settings;
    TempiroStore store;
    JobMethodTable methods;
    std::string defaultQueueId;
    // Keeps the text after the first "] " minus its last character; for example, "[t] Pass 1\n"
    // becomes "Pass 1". Each added line wakes the waiters.
    helper::HelperLog log{[this](std::string_view line) {
        const std::size_t start = line.find("] ");
        const std::scoped_lock lock(mutex_);
        lines_.emplace_back(line.substr(start + 2, line.size() - start - 3));
        logged_.notify_all();
    }};

private:
    // Called each time a job method runs: it records the type, then returns a copy of the
    // behaviour, so the method runs after the lock is released.
    Method methodFor(JobType type) {
        const std::scoped_lock lock(mutex_);
        calls_.push_back(type);
        const auto found = behaviour_.find(type);
        return found == behaviour_.end() ? Method(succeed) : found->second;
    }

    // Guards behaviour_, calls_ and lines_; it is mutable so the const readers and waitForLog can
    // lock it.
    mutable std::mutex mutex_;
    mutable std::condition_variable logged_;
    std::map<JobType, Method> behaviour_;
    std::vector<JobType> calls_;
    std::vector<std::string> lines_;
};

}  // namespace korvessa::testing
