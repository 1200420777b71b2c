#pragma once

#include "Foundation/Date.h"
#include "Foundation/SQLiteConnection.h"
#include "Scheduler/ButlerConfig.h"
#include "Scheduler/ButlerTask.h"
#include "Scheduler/JobRun.h"
#include "Scheduler/LocalCalendar.h"
#include "Scheduler/NewsCategory.h"
#include "Scheduler/NewsCategoryCount.h"
#include "Scheduler/NewsItem.h"
#include "Scheduler/RetentionCleanup.h"
#include "Scheduler/RetentionSettings.h"
#include "Scheduler/ScheduleTime.h"
#include "Scheduler/ScheduledJob.h"
#include "Scheduler/TempiroQueue.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// The scheduler database "tempiro.db", shared by the desktop application, the background
// agent and the configuration backup, each through a store of its own. Every operation reads
// or writes the file at once (nothing is cached) and throws TempiroStoreError for a failing
// statement; an operation of several statements runs in one transaction, so another
// program's store never sees it half done.
class TempiroStore {
public:
    static constexpr std::int64_t kSchemaVersion = 5;

    // "tempiro.db" in the configuration folder of the data folder.
    [[nodiscard]] static std::filesystem::path defaultDatabaseURL();

    // Opens the file (created when missing) and migrates it to the current schema. Throws
    // TempiroStoreError; no store exists then.
    explicit TempiroStore(const std::filesystem::path& databaseFile = defaultDatabaseURL());
    TempiroStore(const TempiroStore&) = delete;
    TempiroStore& operator=(const TempiroStore&) = delete;
    TempiroStore(TempiroStore&&) = delete;
    TempiroStore& operator=(TempiroStore&&) = delete;
    ~TempiroStore() = default;

    // The connection, for the statements other components run themselves.
    [[nodiscard]] SQLiteConnection& db() noexcept { return db_; }

    // ---- Schema

    // Brings the file to kSchemaVersion, each step with its version mark in one transaction.
    void migrate();
    void createQueueTables();
    void createNewsTables();

    // A date column's text: ISO-8601 with or without fractional seconds; anything else is no date.
    [[nodiscard]] static std::optional<Date> parseDate(const std::optional<std::string>& text);

    // ---- Queues

    // Ordered by sort order, then name (byte order), each with its servers.
    [[nodiscard]] std::vector<TempiroQueue> fetchQueues();
    [[nodiscard]] std::optional<TempiroQueue> fetchQueue(const std::string& id);
    // Writes the queue's own columns; the server lists are written by assignServer.
    void insertQueue(const TempiroQueue& queue);
    // Name, sort order, default flag and state; an unknown id changes nothing.
    void updateQueue(const TempiroQueue& queue);
    // Moves the server to the queue; when that fails the server stays where it was.
    void assignServer(const std::string& serverId, const std::string& serverName, const std::string& toQueue);
    [[nodiscard]] std::optional<TempiroQueue> queue(const std::string& forServer);
    // The default queue, created ("Default", sort order 0, running) when there is none.
    [[nodiscard]] TempiroQueue defaultQueue();
    // Every queue with its servers and scheduled jobs; fails, deleting nothing, while a job run names a queue.
    void deleteAllQueues();

    // ---- Scheduled jobs

    // Ordered by next run time, jobs without one first.
    [[nodiscard]] std::vector<ScheduledJob> fetchScheduledJobs();
    [[nodiscard]] std::vector<ScheduledJob> fetchEnabledScheduledJobs();
    [[nodiscard]] std::optional<ScheduledJob> fetchScheduledJob(const std::string& id);
    void insertScheduledJob(const ScheduledJob& job);
    // Everything but the creation time, with the record's own updatedAt; an unknown id changes nothing.
    void updateScheduledJob(const ScheduledJob& job);

    // ---- Job runs

    // Whether a run listing reads the log lines. Every listing says which: a run may hold tens
    // of thousands, so the lists the application polls leave them out (fifty such runs take
    // over a second to read with them, about a millisecond without) and jobRunLogs reads
    // them for the one run opened.
    enum class RunLogs { included, omitted };

    void insertJobRun(const JobRun& run);
    // State, times, summary, counters and log lines; an unknown id changes nothing.
    void updateJobRun(const JobRun& run);
    // Pending and running runs, oldest first: of one queue, or of all.
    [[nodiscard]] std::vector<JobRun> activeRuns(const std::string& queueId, RunLogs logs);
    [[nodiscard]] std::vector<JobRun> activeRuns(RunLogs logs);
    // Runs started in [from, to), by start time.
    [[nodiscard]] std::vector<JobRun> jobRuns(Date from, Date to, RunLogs logs);
    // At most `limit` finished runs, the most recently completed first.
    [[nodiscard]] std::vector<JobRun> recentRuns(std::int64_t limit, RunLogs logs);
    // The log lines of one run; empty for an unknown run or unreadable lines.
    [[nodiscard]] std::vector<SerializedLogEntry> jobRunLogs(const std::string& runId);

    // ---- Runtime statistics (job type as its raw text, durations in seconds)

    // Adds one duration to the running mean, minimum, maximum and latest; one statement, so
    // two programs recording at once lose no sample.
    void recordRuntime(const std::string& jobType, const std::string& serverId, double duration);
    [[nodiscard]] std::optional<double> averageDuration(const std::string& jobType, const std::string& serverId);

    // ---- News

    void insertNewsItem(const NewsItem& item);
    // Inserts all items in one transaction; a failing item undoes the whole batch.
    void withTransaction(const std::vector<NewsItem>& items);
    // Newest first, at most `limit` items.
    [[nodiscard]] std::vector<NewsItem> fetchNewsItems(bool unreadOnly, std::optional<NewsCategory> category,
                                                       const std::optional<std::string>& serverId, std::int64_t limit);
    // One count per category that has items; rows of unknown categories are skipped.
    [[nodiscard]] std::vector<NewsCategoryCount> newsCountsByCategory();
    [[nodiscard]] std::int64_t unreadNewsCount();
    // Sets the read time to now, also on an item that was already read.
    void markNewsItemRead(const std::string& id);
    // Any number of ids, in one transaction.
    void markNewsItemsRead(const std::vector<std::string>& ids);
    // Marks the unread items read, of one category or of all.
    void markAllNewsRead(std::optional<NewsCategory> category = std::nullopt);

    // ---- Butler data

    [[nodiscard]] std::optional<ButlerConfig> butlerConfig(const std::string& serverId);
    void saveButlerConfig(const ButlerConfig& config);
    // Ordered by task name (byte order).
    [[nodiscard]] std::vector<ButlerTask> butlerTasks(const std::string& serverId);
    [[nodiscard]] std::vector<ButlerConfig> allButlerConfigs();
    [[nodiscard]] std::vector<ButlerTask> allButlerTasks();
    void deleteAllButlerData();
    // Replaces the server's task list as a whole, giving the server a default settings row
    // when it has none; the tasks are stored under `serverId`, whatever their own field says.
    void replaceButlerTasks(const std::vector<ButlerTask>& tasks, const std::string& serverId);

    // A maintenance time as stored, "HH:MM"; reading clamps hour and minute into range and
    // gives no time for anything but two numbers.
    [[nodiscard]] static std::string formatMaintenanceTime(const ScheduleTime& time);
    [[nodiscard]] static std::optional<ScheduleTime> parseMaintenanceTime(const std::optional<std::string>& text);

    // ---- Retention

    // Removes the finished runs that completed before the history cut-off and the read news
    // items read before the news cut-off, both reckoned from `now` in `calendar`.
    RetentionCleanup applyRetention(const RetentionSettings& settings, Date now,
                                    const LocalCalendar& calendar = LocalCalendar::system());

private:
    [[nodiscard]] std::int64_t storedSchemaVersion();
    [[nodiscard]] TempiroQueue withServers(TempiroQueue queue);
    [[nodiscard]] std::vector<ScheduledJob> scheduledJobs(const std::string& sql,
                                                          const std::vector<SQLiteValue>& parameters = {});
    [[nodiscard]] std::vector<JobRun> runs(RunLogs logs, const std::string& condition,
                                           const std::vector<SQLiteValue>& parameters);

    SQLiteConnection db_;
};

}  // namespace korvessa
