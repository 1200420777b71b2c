/*
 * Opens the scheduler database, brings its schema to the current version and applies the retention
 * rules. The constructor calls migrate. migrate creates a one-column schema_version table, then
 * runs steps one to five in order. Each step reads the stored version again inside its own
 * transaction and applies its change and mark only while the file is still below that step.
 * Version 1 inserts the version row and every later step updates it, so this code keeps a single
 * row there.
 */
#include "Scheduler/TempiroStore.h"

#include "Foundation/AppConfiguration.h"
#include "Foundation/ISO8601.h"

#include <functional>

namespace korvessa {

namespace fs = std::filesystem;

namespace {

// The version-1 tables, in the order they are created.
constexpr const char* kQueueTableStatements[] = {
    "CREATE TABLE IF NOT EXISTS queues (\n"
    "    id TEXT PRIMARY KEY,\n"
    "    name TEXT NOT NULL,\n"
    "    created_at TEXT NOT NULL,\n"
    "    sort_order INTEGER NOT NULL DEFAULT 0,\n"
    "    is_default INTEGER NOT NULL DEFAULT 0\n"
    ")",
    "CREATE TABLE IF NOT EXISTS queue_servers (\n"
    "    queue_id TEXT NOT NULL REFERENCES queues(id) ON DELETE CASCADE,\n"
    "    server_id TEXT NOT NULL,\n"
    "    server_name TEXT NOT NULL,\n"
    "    PRIMARY KEY (queue_id, server_id)\n"
    ")",
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_queue_servers_server ON queue_servers(server_id)",
    "CREATE TABLE IF NOT EXISTS scheduled_jobs (\n"
    "    id TEXT PRIMARY KEY,\n"
    "    queue_id TEXT NOT NULL REFERENCES queues(id) ON DELETE CASCADE,\n"
    "    name TEXT NOT NULL,\n"
    "    enabled INTEGER NOT NULL DEFAULT 1,\n"
    "    job_type TEXT NOT NULL,\n"
    "    configuration TEXT NOT NULL,\n"
    "    server_id TEXT,\n"
    "    schedule_type TEXT NOT NULL,\n"
    "    schedule_data TEXT NOT NULL,\n"
    "    created_at TEXT NOT NULL,\n"
    "    updated_at TEXT NOT NULL,\n"
    "    last_run_at TEXT,\n"
    "    next_run_at TEXT\n"
    ")",
    "CREATE INDEX IF NOT EXISTS idx_scheduled_jobs_queue ON scheduled_jobs(queue_id)",
    "CREATE INDEX IF NOT EXISTS idx_scheduled_jobs_next_run ON scheduled_jobs(next_run_at)",
    "CREATE TABLE IF NOT EXISTS job_runs (\n"
    "    id TEXT PRIMARY KEY,\n"
    "    scheduled_job_id TEXT,\n"
    "    queue_id TEXT NOT NULL REFERENCES queues(id),\n"
    "    job_type TEXT NOT NULL,\n"
    "    server_id TEXT,\n"
    "    server_name TEXT,\n"
    "    configuration TEXT NOT NULL,\n"
    "    state TEXT NOT NULL,\n"
    "    started_at TEXT,\n"
    "    completed_at TEXT,\n"
    "    duration_secs REAL,\n"
    "    result_summary TEXT,\n"
    "    total_processed INTEGER DEFAULT 0,\n"
    "    success_count INTEGER DEFAULT 0,\n"
    "    skip_count INTEGER DEFAULT 0,\n"
    "    warning_count INTEGER DEFAULT 0,\n"
    "    error_count INTEGER DEFAULT 0,\n"
    "    logs TEXT,\n"
    "    is_compound INTEGER NOT NULL DEFAULT 0,\n"
    "    compound_name TEXT,\n"
    "    created_at TEXT NOT NULL\n"
    ")",
    "CREATE INDEX IF NOT EXISTS idx_job_runs_scheduled ON job_runs(scheduled_job_id)",
    "CREATE INDEX IF NOT EXISTS idx_job_runs_queue ON job_runs(queue_id)",
    "CREATE INDEX IF NOT EXISTS idx_job_runs_state ON job_runs(state)",
    "CREATE INDEX IF NOT EXISTS idx_job_runs_started ON job_runs(started_at)",
    "CREATE TABLE IF NOT EXISTS runtime_stats (\n"
    "    job_type TEXT NOT NULL,\n"
    "    server_id TEXT NOT NULL,\n"
    "    sample_count INTEGER NOT NULL DEFAULT 0,\n"
    "    avg_duration REAL NOT NULL DEFAULT 0,\n"
    "    min_duration REAL NOT NULL DEFAULT 0,\n"
    "    max_duration REAL NOT NULL DEFAULT 0,\n"
    "    last_duration REAL NOT NULL DEFAULT 0,\n"
    "    last_updated TEXT NOT NULL,\n"
    "    PRIMARY KEY (job_type, server_id)\n"
    ")",
    "CREATE TABLE IF NOT EXISTS butler_config (\n"
    "    server_id TEXT PRIMARY KEY,\n"
    "    integration_level TEXT NOT NULL DEFAULT 'off',\n"
    "    maintenance_start TEXT,\n"
    "    maintenance_end TEXT,\n"
    "    last_synced_at TEXT\n"
    ")",
    "CREATE TABLE IF NOT EXISTS butler_tasks (\n"
    "    server_id TEXT NOT NULL REFERENCES butler_config(server_id) ON DELETE CASCADE,\n"
    "    task_name TEXT NOT NULL,\n"
    "    enabled INTEGER NOT NULL DEFAULT 1,\n"
    "    last_run_at TEXT,\n"
    "    avg_duration REAL,\n"
    "    PRIMARY KEY (server_id, task_name)\n"
    ")",
};

// These are the version-2 news tables, without the server_name column that version 3 adds with
// ALTER TABLE. A new file runs step 2 and then step 3, so adding that column here would make step
// 3 fail on a duplicate column.
constexpr const char* kNewsTableStatements[] = {
    "CREATE TABLE IF NOT EXISTS news_items (\n"
    "    id TEXT PRIMARY KEY,\n"
    "    created_at TEXT NOT NULL,\n"
    "    read_at TEXT,\n"
    "    category TEXT NOT NULL,\n"
    "    severity TEXT NOT NULL,\n"
    "    source TEXT NOT NULL,\n"
    "    group_key TEXT,\n"
    "    title TEXT NOT NULL,\n"
    "    detail TEXT,\n"
    "    item_title TEXT,\n"
    "    server_id TEXT,\n"
    "    library_name TEXT,\n"
    "    job_run_id TEXT\n"
    ")",
    "CREATE INDEX IF NOT EXISTS idx_news_items_created_at ON news_items(created_at)",
    "CREATE INDEX IF NOT EXISTS idx_news_items_category ON news_items(category)",
    "CREATE INDEX IF NOT EXISTS idx_news_items_read_at ON news_items(read_at)",
    "CREATE INDEX IF NOT EXISTS idx_news_items_group_key ON news_items(group_key)",
    "CREATE INDEX IF NOT EXISTS idx_news_items_server_id ON news_items(server_id)",
};

// Version 5: the indexes of the listings the application polls (news newest first under
// each filter, the counts by category, the most recently finished runs), and job_runs
// rebuilt with its log lines as the last column, so that a listing without them never walks
// a run's overflow pages to reach the columns that followed.
constexpr const char* kVersion5Statements[] = {
    "CREATE INDEX IF NOT EXISTS idx_news_items_read_created ON news_items(read_at, created_at)",
    "CREATE INDEX IF NOT EXISTS idx_news_items_category_created ON news_items(category, created_at)",
    "CREATE INDEX IF NOT EXISTS idx_news_items_server_created ON news_items(server_id, created_at)",
    "CREATE INDEX IF NOT EXISTS idx_news_items_category_read ON news_items(category, read_at)",
    "CREATE TABLE job_runs_rebuilt (\n"
    "    id TEXT PRIMARY KEY,\n"
    "    scheduled_job_id TEXT,\n"
    "    queue_id TEXT NOT NULL REFERENCES queues(id),\n"
    "    job_type TEXT NOT NULL,\n"
    "    server_id TEXT,\n"
    "    server_name TEXT,\n"
    "    configuration TEXT NOT NULL,\n"
    "    state TEXT NOT NULL,\n"
    "    started_at TEXT,\n"
    "    completed_at TEXT,\n"
    "    duration_secs REAL,\n"
    "    result_summary TEXT,\n"
    "    total_processed INTEGER DEFAULT 0,\n"
    "    success_count INTEGER DEFAULT 0,\n"
    "    skip_count INTEGER DEFAULT 0,\n"
    "    warning_count INTEGER DEFAULT 0,\n"
    "    error_count INTEGER DEFAULT 0,\n"
    "    is_compound INTEGER NOT NULL DEFAULT 0,\n"
    "    compound_name TEXT,\n"
    "    created_at TEXT NOT NULL,\n"
    "    logs TEXT\n"
    ")",
    "INSERT INTO job_runs_rebuilt (id, scheduled_job_id, queue_id, job_type, server_id, server_name, configuration, "
    "state, started_at, completed_at, duration_secs, result_summary, total_processed, success_count, skip_count, "
    "warning_count, error_count, is_compound, compound_name, created_at, logs) "
    "SELECT id, scheduled_job_id, queue_id, job_type, server_id, server_name, configuration, state, started_at, "
    "completed_at, duration_secs, result_summary, total_processed, success_count, skip_count, warning_count, "
    "error_count, is_compound, compound_name, created_at, logs FROM job_runs",
    "DROP TABLE job_runs",
    "ALTER TABLE job_runs_rebuilt RENAME TO job_runs",
    "CREATE INDEX IF NOT EXISTS idx_job_runs_scheduled ON job_runs(scheduled_job_id)",
    "CREATE INDEX IF NOT EXISTS idx_job_runs_queue ON job_runs(queue_id)",
    "CREATE INDEX IF NOT EXISTS idx_job_runs_state ON job_runs(state)",
    "CREATE INDEX IF NOT EXISTS idx_job_runs_started ON job_runs(started_at)",
    "CREATE INDEX IF NOT EXISTS idx_job_runs_completed ON job_runs(completed_at)",
};

// One migration step: the change and the statement that marks the version it reaches.
struct MigrationStep {
    // This is the schema version the step reaches. The step is skipped when the stored version is
    // already at least this.
    std::int64_t version;
    // Runs inside the step's transaction; a throw rolls back the change together with its mark.
    std::function<void(TempiroStore&)> change;
    // Version 1's mark inserts the row; every later mark updates that row, since no step inserts
    // again.
    const char* versionMark;
};

}  // namespace

fs::path TempiroStore::defaultDatabaseURL() {
    return AppConfiguration::configDirectoryURL() / "tempiro.db";
}

// db_ opens the file before the body runs, so migrate always works on an open connection.
TempiroStore::TempiroStore(const fs::path& databaseFile) : db_(databaseFile) {
    migrate();
}

// Absent text gives no date; present text is handed to parseISO8601 as it is.
std::optional<Date> TempiroStore::parseDate(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return parseISO8601(*text);
}

// A missing row, or a version that does not read as an integer, counts as 0, so a fresh file
// starts at step 1.
std::int64_t TempiroStore::storedSchemaVersion() {
    const std::vector<SQLiteRow> rows = db_.query("SELECT version FROM schema_version");
    if (rows.empty()) return 0;
    return rows.front().integer("version").value_or(0);
}

// Every statement uses IF NOT EXISTS, so running this again on a file that already has the tables
// changes nothing.
void TempiroStore::createQueueTables() {
    for (const char* statement : kQueueTableStatements) db_.execute(statement);
}

void TempiroStore::createNewsTables() {
    for (const char* statement : kNewsTableStatements) db_.execute(statement);
}

void TempiroStore::migrate() {
    // Created outside any step, so that storedSchemaVersion can query the table even on a
    // brand-new file.
    db_.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // This check runs without a transaction. A file at or above kSchemaVersion, including one
    // marked with a higher number, is left as it is.
    if (storedSchemaVersion() >= kSchemaVersion) return;

    // Example: a file at version 3 skips steps 1 to 3 inside their transactions and then runs
    // steps 4 and 5.
    const std::vector<MigrationStep> steps{
        {1, [](TempiroStore& store) { store.createQueueTables(); }, "INSERT INTO schema_version VALUES (1)"},
        {2, [](TempiroStore& store) { store.createNewsTables(); }, "UPDATE schema_version SET version = 2"},
        {3, [](TempiroStore& store) { store.db_.execute("ALTER TABLE news_items ADD COLUMN server_name TEXT"); },
         "UPDATE schema_version SET version = 3"},
        {4,
         [](TempiroStore& store) {
             // Existing rows take 'running' from the default, so queues stored before version 4
             // keep running.
             store.db_.execute("ALTER TABLE queues ADD COLUMN state TEXT NOT NULL DEFAULT 'running'");
         },
         "UPDATE schema_version SET version = 4"},
        {5,
         [](TempiroStore& store) {
             // The rebuild copies every run into job_runs_rebuilt, drops the old table and renames
             // the new one. SQLite drops a table's indexes with it, so the four old indexes are
             // created again and idx_job_runs_completed is added, all under the one mark.
             for (const char* statement : kVersion5Statements) store.db_.execute(statement);
         },
         "UPDATE schema_version SET version = 5"},
    };
    for (const MigrationStep& step : steps) {
        // The version is read again under the write lock: the other program may have
        // migrated the file since. A step and its mark commit together or not at all.
        db_.transaction([&] {
            // A concurrent store that migrated first leaves this store nothing to do for that
            // step.
            if (storedSchemaVersion() >= step.version) return;
            step.change(*this);
            db_.execute(step.versionMark);
        });
    }
}

RetentionCleanup TempiroStore::applyRetention(const RetentionSettings& settings, Date now,
                                              const LocalCalendar& calendar) {
    // Both cut-offs are worked out before the transaction opens. A setting for which cutoffDate
    // gives no date skips its delete entirely, and the count then keeps its initial value.
    const std::optional<Date> runCutoff = cutoffDate(settings.jobHistory, now, calendar);
    const std::optional<Date> newsCutoff = cutoffDate(settings.readNews, now, calendar);
    // Both deletes share one transaction, and the cleanup built inside it is what the function
    // returns.
    return db_.transaction([&] {
        RetentionCleanup cleanup;
        if (runCutoff) {
            // Only finished runs are removed. Pending and running runs stay whatever their age,
            // and so does any run without a completion time; a run completed exactly at the
            // cut-off also stays, because the test is strictly earlier.
            cleanup.removedRuns = db_.run(
                "DELETE FROM job_runs WHERE state NOT IN ('pending', 'running') "
                "AND completed_at IS NOT NULL AND completed_at < ?",
                {*runCutoff});
        }
        if (newsCutoff) {
            // Unread items, whose read_at is NULL, are never removed, however old they are.
            cleanup.removedNewsItems =
                db_.run("DELETE FROM news_items WHERE read_at IS NOT NULL AND read_at < ?", {*newsCutoff});
        }
        return cleanup;
    });
}

}  // namespace korvessa
