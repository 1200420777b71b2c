/*
 * Stores job runs in job_runs, with the configuration encoded to text and the log lines kept as
 * one JSON list in the referenceSeconds date form. The private runs helper builds every read. It
 * selects either all columns or every column but logs, appends the caller's WHERE, ORDER BY and
 * LIMIT text, and parses each row with parseJobRun. Lists can thus skip the log text, while
 * jobRunLogs fetches the lines of a single run on their own.
 */
#include "Foundation/TempiroStoreError.h"
#include "Scheduler/RecordDecodingError.h"
#include "Scheduler/TempiroStore.h"

namespace korvessa {

namespace {

// Every column of job_runs but the log lines.
constexpr const char* kRunColumnsWithoutLogs =
    "id, scheduled_job_id, queue_id, job_type, server_id, server_name, configuration, state, started_at, "
    "completed_at, duration_secs, result_summary, total_processed, success_count, skip_count, warning_count, "
    "error_count, is_compound, compound_name, created_at";

// Absent or empty text gives no lines; only RecordDecodingError is swallowed.
std::vector<SerializedLogEntry> parseRunLogs(const std::optional<std::string>& text) {
    if (!text || text->empty()) return {};
    try {
        return SerializedLogEntry::decodeList(*text, JSONDateForm::referenceSeconds);
    } catch (const RecordDecodingError&) {
        return {};  // unreadable lines do not hide the run
    }
}

// id, queue_id, job_type, configuration and state are required, and an unmappable job_type or
// state counts as absent. created_at falls back to now, and only a stored 1 marks the run
// compound.
JobRun parseJobRun(const SQLiteRow& row) {
    std::optional<std::string> id = row.text("id");
    std::optional<std::string> queueId = row.text("queue_id");
    const std::optional<JobType> jobType = fromRaw<JobType>(row.text("job_type").value_or(""));
    const std::optional<std::string> configuration = row.text("configuration");
    const std::optional<JobRunState> state = fromRaw<JobRunState>(row.text("state").value_or(""));
    if (!id || !queueId || !jobType || !configuration || !state) {
        throw TempiroStoreError(TempiroStoreError::Case::parseFailed, "Missing required job run fields");
    }
    return {std::move(*id),
            row.text("scheduled_job_id"),
            std::move(*queueId),
            *jobType,
            row.text("server_id"),
            row.text("server_name"),
            LibraryJobConfiguration::decode(*configuration),
            *state,
            TempiroStore::parseDate(row.text("started_at")),
            TempiroStore::parseDate(row.text("completed_at")),
            row.real("duration_secs"),
            row.text("result_summary"),
            row.integer("total_processed").value_or(0),
            row.integer("success_count").value_or(0),
            row.integer("skip_count").value_or(0),
            row.integer("warning_count").value_or(0),
            row.integer("error_count").value_or(0),
            parseRunLogs(row.text("logs")),
            TempiroStore::parseDate(row.text("created_at")).value_or(std::chrono::system_clock::now()),
            row.integer("is_compound") == 1,
            row.text("compound_name")};
}

}  // namespace

void TempiroStore::insertJobRun(const JobRun& run) {
    const std::string configuration = run.configuration.encoded();
    // Both text columns are encoded before the statement, so if encoding throws nothing is
    // inserted.
    const std::string logs = SerializedLogEntry::encodeList(run.logs, JSONDateForm::referenceSeconds);
    db_.run(
        "INSERT INTO job_runs (id, scheduled_job_id, queue_id, job_type, server_id, server_name, configuration, "
        "state, started_at, completed_at, duration_secs, result_summary, total_processed, success_count, skip_count, "
        "warning_count, error_count, logs, is_compound, compound_name, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {run.id,
         run.scheduledJobId,
         run.queueId,
         toRaw(run.jobType),
         run.serverId,
         run.serverName,
         configuration,
         toRaw(run.state),
         run.startedAt,
         run.completedAt,
         run.durationSecs,
         run.resultSummary,
         run.totalProcessed,
         run.successCount,
         run.skipCount,
         run.warningCount,
         run.errorCount,
         logs,
         run.isCompound,
         run.compoundName,
         run.createdAt});
}

// Rewrites only progress fields: state, times, summary, counts and logs. Queue, job type,
// configuration, server, compound fields and created_at keep their inserted values.
void TempiroStore::updateJobRun(const JobRun& run) {
    const std::string logs = SerializedLogEntry::encodeList(run.logs, JSONDateForm::referenceSeconds);
    db_.run(
        "UPDATE job_runs SET state = ?, started_at = ?, completed_at = ?, duration_secs = ?, result_summary = ?, "
        "total_processed = ?, success_count = ?, skip_count = ?, warning_count = ?, error_count = ?, logs = ? "
        "WHERE id = ?",
        {toRaw(run.state), run.startedAt, run.completedAt, run.durationSecs, run.resultSummary, run.totalProcessed,
         run.successCount, run.skipCount, run.warningCount, run.errorCount, logs, run.id});
}

// condition is pasted after the table name as is, so its ? marks must match parameters in order.
std::vector<JobRun> TempiroStore::runs(RunLogs logs, const std::string& condition,
                                       const std::vector<SQLiteValue>& parameters) {
    const std::string columns = logs == RunLogs::included ? "*" : kRunColumnsWithoutLogs;
    const std::vector<SQLiteRow> rows = db_.query("SELECT " + columns + " FROM job_runs " + condition, parameters);
    std::vector<JobRun> result;
    result.reserve(rows.size());
    for (const SQLiteRow& row : rows) result.push_back(parseJobRun(row));
    return result;
}

std::vector<JobRun> TempiroStore::activeRuns(const std::string& queueId, RunLogs logs) {
    // Pending and running runs of one queue, oldest first.
    return runs(logs, "WHERE queue_id = ? AND state IN ('pending', 'running') ORDER BY created_at", {queueId});
}

std::vector<JobRun> TempiroStore::activeRuns(RunLogs logs) {
    return runs(logs, "WHERE state IN ('pending', 'running') ORDER BY created_at", {});
}

std::vector<JobRun> TempiroStore::jobRuns(Date from, Date to, RunLogs logs) {
    // Half-open range: a run started exactly at to falls into the next window, and runs without
    // started_at never match.
    return runs(logs, "WHERE started_at >= ? AND started_at < ? ORDER BY started_at", {from, to});
}

std::vector<JobRun> TempiroStore::recentRuns(std::int64_t limit, RunLogs logs) {
    // Finished runs only, most recently completed first.
    return runs(logs, "WHERE state IN ('completed', 'failed', 'cancelled') ORDER BY completed_at DESC LIMIT ?",
                {limit});
}

std::vector<SerializedLogEntry> TempiroStore::jobRunLogs(const std::string& runId) {
    const std::vector<SQLiteRow> rows = db_.query("SELECT logs FROM job_runs WHERE id = ?", {runId});
    // An unknown id gives an empty list, the same as a run with no lines.
    if (rows.empty()) return {};
    return parseRunLogs(rows.front().text("logs"));
}

}  // namespace korvessa
