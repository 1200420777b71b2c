/*
 * Stores scheduled jobs in scheduled_jobs, with the configuration and the schedule held as encoded
 * text. Every read goes through scheduledJobs, which runs the given SQL and parses each row with
 * parseScheduledJob. Insert and update both encode through ScheduledJobColumns first, so an
 * encoding failure throws before the database is touched.
 */
#include "Foundation/TempiroStoreError.h"
#include "Scheduler/JSONObjectReader.h"
#include "Scheduler/TempiroStore.h"

#include <nlohmann/json.hpp>

namespace korvessa {

namespace {

// The schedule JSON is parsed without a catch, so an unreadable schedule makes the whole row fail.
ScheduledJob parseScheduledJob(const SQLiteRow& row) {
    std::optional<std::string> id = row.text("id");
    std::optional<std::string> queueId = row.text("queue_id");
    std::optional<std::string> name = row.text("name");
    const std::optional<JobType> jobType = fromRaw<JobType>(row.text("job_type").value_or(""));
    const std::optional<std::string> configuration = row.text("configuration");
    const std::optional<std::string> schedule = row.text("schedule_data");
    if (!id || !queueId || !name || !jobType || !configuration || !schedule) {
        throw TempiroStoreError(TempiroStoreError::Case::parseFailed, "Missing required scheduled job fields");
    }
    // One now serves both fallbacks, so a row lacking both timestamps gets equal created and
    // updated times.
    const Date now = std::chrono::system_clock::now();
    // A null enabled counts as enabled; any stored value other than 1 disables the job.
    const std::optional<std::int64_t> enabled = row.integer("enabled");
    return {std::move(*id),
            std::move(*queueId),
            std::move(*name),
            !enabled || *enabled == 1,
            *jobType,
            LibraryJobConfiguration::decode(*configuration),
            row.text("server_id"),
            JobSchedule::fromJSON(parseRecordJSON(*schedule, "schedule"), JSONDateForm::referenceSeconds),
            TempiroStore::parseDate(row.text("created_at")).value_or(now),
            TempiroStore::parseDate(row.text("updated_at")).value_or(now),
            TempiroStore::parseDate(row.text("last_run_at")),
            TempiroStore::parseDate(row.text("next_run_at"))};
}

// The values the insert and the update both write; encoding fails before any statement runs.
struct ScheduledJobColumns {
    std::string configuration;
    std::string schedule;

    explicit ScheduledJobColumns(const ScheduledJob& job)
        : configuration(job.configuration.encoded()),
          schedule(job.schedule.toJSON(JSONDateForm::referenceSeconds).dump()) {}
};

}  // namespace

// A row lacking a required column throws and aborts the whole list.
std::vector<ScheduledJob> TempiroStore::scheduledJobs(const std::string& sql,
                                                      const std::vector<SQLiteValue>& parameters) {
    const std::vector<SQLiteRow> rows = db_.query(sql, parameters);
    std::vector<ScheduledJob> jobs;
    jobs.reserve(rows.size());
    for (const SQLiteRow& row : rows) jobs.push_back(parseScheduledJob(row));
    return jobs;
}

std::vector<ScheduledJob> TempiroStore::fetchScheduledJobs() {
    // Ascending next_run_at; SQLite sorts NULLs first, so jobs with no next run lead the list.
    return scheduledJobs("SELECT * FROM scheduled_jobs ORDER BY next_run_at");
}

std::vector<ScheduledJob> TempiroStore::fetchEnabledScheduledJobs() {
    return scheduledJobs("SELECT * FROM scheduled_jobs WHERE enabled = 1 ORDER BY next_run_at");
}

std::optional<ScheduledJob> TempiroStore::fetchScheduledJob(const std::string& id) {
    // The first matching row is returned; none gives nullopt.
    std::vector<ScheduledJob> jobs = scheduledJobs("SELECT * FROM scheduled_jobs WHERE id = ?", {id});
    if (jobs.empty()) return std::nullopt;
    return std::move(jobs.front());
}

// schedule_type is written from the schedule's own type beside the full schedule_data JSON.
void TempiroStore::insertScheduledJob(const ScheduledJob& job) {
    const ScheduledJobColumns columns(job);
    db_.run(
        "INSERT INTO scheduled_jobs (id, queue_id, name, enabled, job_type, configuration, server_id, schedule_type, "
        "schedule_data, created_at, updated_at, last_run_at, next_run_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {job.id, job.queueId, job.name, job.enabled, toRaw(job.jobType), columns.configuration, job.serverId,
         toRaw(job.schedule.type), columns.schedule, job.createdAt, job.updatedAt, job.lastRunAt, job.nextRunAt});
}

// created_at is left as inserted; the id is bound last for WHERE.
void TempiroStore::updateScheduledJob(const ScheduledJob& job) {
    const ScheduledJobColumns columns(job);
    db_.run(
        "UPDATE scheduled_jobs SET queue_id = ?, name = ?, enabled = ?, job_type = ?, configuration = ?, "
        "server_id = ?, schedule_type = ?, schedule_data = ?, updated_at = ?, last_run_at = ?, next_run_at = ? "
        "WHERE id = ?",
        {job.queueId, job.name, job.enabled, toRaw(job.jobType), columns.configuration, job.serverId,
         toRaw(job.schedule.type), columns.schedule, job.updatedAt, job.lastRunAt, job.nextRunAt, job.id});
}

}  // namespace korvessa
