// The members of the scheduler model that only the background agent uses.

#include "Foundation/TempiroStoreError.h"
#include "Foundation/UUID.h"
#include "Scheduler/JobRun.h"
#include "Scheduler/TempiroStore.h"

#include <chrono>

namespace korvessa {

// Builds a new pending run from a job. It takes a fresh random id and the job's id, queue, type,
// server and configuration. The server name comes from the configuration, since the job itself has
// no such field. createdAt is the wall-clock time of the call.
JobRun JobRun::fromScheduledJob(const ScheduledJob& job) {
    JobRun run;
    run.id = UUID::random().text();
    run.scheduledJobId = job.id;
    run.queueId = job.queueId;
    run.jobType = job.jobType;
    run.serverId = job.serverId;
    run.serverName = job.configuration.serverName;
    run.configuration = job.configuration;
    run.state = JobRunState::pending;
    run.createdAt = std::chrono::system_clock::now();
    return run;
}

// An unknown queue id and an unreadable state text both count as running.
QueueState TempiroStore::queueState(const std::string& id) {
    const std::vector<SQLiteRow> rows = db_.query("SELECT state FROM queues WHERE id = ?", {id});
    if (rows.empty()) return QueueState::running;
    return fromRaw<QueueState>(rows.front().text("state").value_or("")).value_or(QueueState::running);
}

// A job is due when it is enabled, has a next run time at or before asOf, and sits in a queue
// whose stored state is exactly 'running'; the earliest next run comes first.
TempiroStore::DueJobs TempiroStore::dueJobs(Date asOf) {
    // The ids first, then each job on its own, so that one unreadable row is only itself skipped.
    const std::vector<SQLiteRow> rows = db_.query(
        "SELECT sj.id FROM scheduled_jobs sj\n"
        "JOIN queues q ON q.id = sj.queue_id\n"
        "WHERE sj.enabled = 1 AND sj.next_run_at IS NOT NULL AND sj.next_run_at <= ?\n"
        "  AND q.state = 'running'\n"
        "ORDER BY sj.next_run_at",
        {asOf});
    DueJobs due;
    for (const SQLiteRow& row : rows) {
        const std::string id = row.text("id").value_or("");
        try {
            // A job deleted between the two queries fetches as nothing and is simply left out.
            if (std::optional<ScheduledJob> job = fetchScheduledJob(id)) due.jobs.push_back(std::move(*job));
        } catch (const TempiroStoreError& error) {
            if (error.errorCase() != TempiroStoreError::Case::parseFailed) throw;  // the database failed, not the row
            due.unreadable.push_back({id, error.message()});
        } catch (const KorvessaError& error) {
            // Any other decoding error in the job's fields lists the job as unreadable with its
            // message; the remaining ids are still read.
            due.unreadable.push_back({id, error.message()});
        }
    }
    return due;
}

// updated_at takes the current time, not `at`. An unknown id updates no row and raises no error.
void TempiroStore::markLastRun(const std::string& jobId, Date at) {
    db_.run("UPDATE scheduled_jobs SET last_run_at = ?, updated_at = ? WHERE id = ?",
            {at, std::chrono::system_clock::now(), jobId});
}

// A null `at` clears next_run_at, so the job stops being due until the next run is set again.
void TempiroStore::setNextRun(const std::string& jobId, std::optional<Date> at) {
    db_.run("UPDATE scheduled_jobs SET next_run_at = ?, updated_at = ? WHERE id = ?",
            {at, std::chrono::system_clock::now(), jobId});
}

}  // namespace korvessa
