#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Core/Scheduler/TempiroStoreFixture.h"
#include "Foundation/TempiroStoreError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace korvessa {
namespace {

using korvessa::testing::errorFrom;
using korvessa::testing::instant;
using korvessa::testing::TempiroStoreTest;
using korvessa::testing::TemporaryDirectory;
using ::testing::IsSupersetOf;
using ErrorCase = TempiroStoreError::Case;

// Collects the names of every schema object of one type, such as "table" or "index".
std::set<std::string> schemaNames(SQLiteConnection& db, const std::string& type) {
    std::set<std::string> names;
    for (const SQLiteRow& row : db.query("SELECT name FROM sqlite_master WHERE type = ?", {type})) {
        names.insert(row.text("name").value());
    }
    return names;
}

std::set<std::string> columns(SQLiteConnection& db, const std::string& table) {
    std::set<std::string> names;
    for (const SQLiteRow& row : db.query("SELECT name FROM pragma_table_info(?)", {table})) {
        names.insert(row.text("name").value());
    }
    return names;
}

// Also checks that schema_version holds exactly one row.
std::int64_t versionOf(SQLiteConnection& db) {
    const auto rows = db.query("SELECT version FROM schema_version");
    EXPECT_EQ(rows.size(), 1u);
    return rows.at(0).integer("version").value();
}

// A file as the first release of the schema left it: core tables, no news, queues without state.
void makeVersion1File(const std::filesystem::path& path) {
    // The queue row and the run row with a log line are there to show that data survives
    // migration.
    SQLiteConnection db(path);
    db.execute(R"(
        CREATE TABLE schema_version (version INTEGER NOT NULL);
        INSERT INTO schema_version VALUES (1);
        CREATE TABLE queues (id TEXT PRIMARY KEY, name TEXT NOT NULL, created_at TEXT NOT NULL,
            sort_order INTEGER NOT NULL DEFAULT 0, is_default INTEGER NOT NULL DEFAULT 0);
        CREATE TABLE queue_servers (queue_id TEXT NOT NULL REFERENCES queues(id) ON DELETE CASCADE,
            server_id TEXT NOT NULL, server_name TEXT NOT NULL, PRIMARY KEY (queue_id, server_id));
        CREATE UNIQUE INDEX idx_queue_servers_server ON queue_servers(server_id);
        CREATE TABLE scheduled_jobs (id TEXT PRIMARY KEY, queue_id TEXT NOT NULL REFERENCES queues(id) ON DELETE CASCADE,
            name TEXT NOT NULL, enabled INTEGER NOT NULL DEFAULT 1, job_type TEXT NOT NULL, configuration TEXT NOT NULL,
            server_id TEXT, schedule_type TEXT NOT NULL, schedule_data TEXT NOT NULL, created_at TEXT NOT NULL,
            updated_at TEXT NOT NULL, last_run_at TEXT, next_run_at TEXT);
        CREATE TABLE job_runs (id TEXT PRIMARY KEY, scheduled_job_id TEXT, queue_id TEXT NOT NULL REFERENCES queues(id),
            job_type TEXT NOT NULL, server_id TEXT, server_name TEXT, configuration TEXT NOT NULL, state TEXT NOT NULL,
            started_at TEXT, completed_at TEXT, duration_secs REAL, result_summary TEXT, total_processed INTEGER DEFAULT 0,
            success_count INTEGER DEFAULT 0, skip_count INTEGER DEFAULT 0, warning_count INTEGER DEFAULT 0,
            error_count INTEGER DEFAULT 0, logs TEXT, is_compound INTEGER NOT NULL DEFAULT 0, compound_name TEXT,
            created_at TEXT NOT NULL);
        CREATE INDEX idx_scheduled_jobs_queue ON scheduled_jobs(queue_id);
        CREATE INDEX idx_scheduled_jobs_next_run ON scheduled_jobs(next_run_at);
        CREATE INDEX idx_job_runs_scheduled ON job_runs(scheduled_job_id);
        CREATE INDEX idx_job_runs_queue ON job_runs(queue_id);
        CREATE INDEX idx_job_runs_state ON job_runs(state);
        CREATE INDEX idx_job_runs_started ON job_runs(started_at);
        CREATE TABLE runtime_stats (job_type TEXT NOT NULL, server_id TEXT NOT NULL,
            sample_count INTEGER NOT NULL DEFAULT 0, avg_duration REAL NOT NULL DEFAULT 0,
            min_duration REAL NOT NULL DEFAULT 0, max_duration REAL NOT NULL DEFAULT 0,
            last_duration REAL NOT NULL DEFAULT 0, last_updated TEXT NOT NULL, PRIMARY KEY (job_type, server_id));
        CREATE TABLE butler_config (server_id TEXT PRIMARY KEY, integration_level TEXT NOT NULL DEFAULT 'off',
            maintenance_start TEXT, maintenance_end TEXT, last_synced_at TEXT);
        CREATE TABLE butler_tasks (server_id TEXT NOT NULL REFERENCES butler_config(server_id) ON DELETE CASCADE,
            task_name TEXT NOT NULL, enabled INTEGER NOT NULL DEFAULT 1, last_run_at TEXT, avg_duration REAL,
            PRIMARY KEY (server_id, task_name));
        INSERT INTO queues (id, name, created_at, sort_order, is_default)
            VALUES ('Q1', 'Movies', '2025-03-01T14:05:09Z', 1, 0);
        INSERT INTO job_runs (id, queue_id, job_type, configuration, state, completed_at, logs, created_at)
            VALUES ('R1', 'Q1', 'export_library', '{}', 'completed', '2025-03-01T15:00:00Z',
                    '[{"timestamp": 762530709, "level": "info", "message": "Exported"}]', '2025-03-01T14:05:09Z');
    )");
}

// The tests check only that these names are present, so objects added later do not break them.
const std::set<std::string> kTables{"queues",       "queue_servers", "scheduled_jobs",
                                    "job_runs",     "runtime_stats", "butler_config",
                                    "butler_tasks", "news_items",    "schema_version"};
const std::set<std::string> kIndexes{
    "idx_queue_servers_server", "idx_scheduled_jobs_queue", "idx_scheduled_jobs_next_run", "idx_job_runs_scheduled",
    "idx_job_runs_queue",       "idx_job_runs_state",       "idx_job_runs_started",        "idx_news_items_created_at",
    "idx_news_items_category",  "idx_news_items_read_at",   "idx_news_items_group_key",    "idx_news_items_server_id"};

// A fresh file gets every expected table and index, the current version, a state column on queues
// and a server_name column on news items.
TEST_F(TempiroStoreTest, FreshFileHasEveryTableAndIndexAtTheCurrentVersion) {
    EXPECT_THAT(schemaNames(store.db(), "table"), IsSupersetOf(kTables));
    EXPECT_THAT(schemaNames(store.db(), "index"), IsSupersetOf(kIndexes));
    EXPECT_EQ(versionOf(store.db()), TempiroStore::kSchemaVersion);
    EXPECT_TRUE(columns(store.db(), "queues").contains("state"));
    EXPECT_TRUE(columns(store.db(), "news_items").contains("server_name"));

    // A second store on the same file changes nothing.
    const TempiroStore second(databasePath);
    // Opening a second store on an already current file leaves the version where it was.
    EXPECT_EQ(versionOf(store.db()), TempiroStore::kSchemaVersion);
}

TEST(TempiroStoreMigrationTest, VersionOneFileGainsNewsServerNameAndQueueState) {
    const TemporaryDirectory folder;
    makeVersion1File(folder / "tempiro.db");

    TempiroStore store(folder / "tempiro.db");
    EXPECT_EQ(versionOf(store.db()), TempiroStore::kSchemaVersion);
    EXPECT_THAT(schemaNames(store.db(), "index"), IsSupersetOf(kIndexes));
    EXPECT_TRUE(columns(store.db(), "news_items").contains("server_name"));
    const std::vector<TempiroQueue> queues = store.fetchQueues();
    ASSERT_EQ(queues.size(), 1u);
    EXPECT_EQ(queues[0].name, "Movies");
    // Queues from before the state column read back as running.
    EXPECT_EQ(queues[0].state, QueueState::running);
    EXPECT_EQ(queues[0].createdAt, instant("2025-03-01T14:05:09Z"));

    // The runs table is rebuilt with its log lines last; its rows come along whole.
    const std::vector<JobRun> runs = store.recentRuns(10, TempiroStore::RunLogs::included);
    ASSERT_EQ(runs.size(), 1u);
    // The old log line survives migration with its time, level and message.
    EXPECT_EQ(runs[0].logs,
              (std::vector<SerializedLogEntry>{{instant("2025-03-01T14:05:09Z"), "info", "Exported", {}, {}}}));
    // Checks that logs became the table's last column by taking the column with the highest cid.
    EXPECT_EQ(
        store.db().query("SELECT name FROM pragma_table_info('job_runs') ORDER BY cid DESC LIMIT 1").at(0).text("name"),
        "logs");
}

TEST(TempiroStoreMigrationTest, AStepThatFailsBeforeItsVersionMarkLeavesAFileTheNextOpenMigrates) {
    const TemporaryDirectory folder;
    const auto path = folder / "tempiro.db";
    makeVersion1File(path);
    {
        // The mark of version 4 fails after its column was added, as a crash there would.
        SQLiteConnection db(path);
        // The trigger aborts only the update that would mark version 4.
        db.execute(
            "CREATE TRIGGER interrupt BEFORE UPDATE ON schema_version WHEN NEW.version = 4 "
            "BEGIN SELECT RAISE(ABORT, 'interrupted'); END");
    }
    const auto error = errorFrom<TempiroStoreError>([&] { const TempiroStore store(path); });
    // Opening the store fails with an execute failure.
    EXPECT_EQ(error.errorCase(), ErrorCase::executeFailed);
    {
        SQLiteConnection db(path);
        // Steps up to 3 were kept; step 4's column and its version mark succeed or fail together.
        EXPECT_EQ(versionOf(db), 3);
        EXPECT_FALSE(columns(db, "queues").contains("state"));  // undone with its mark
        db.execute("DROP TRIGGER interrupt");
    }
    // Once the trigger is gone, reopening resumes from version 3 and reaches the current version.
    TempiroStore store(path);
    EXPECT_EQ(versionOf(store.db()), TempiroStore::kSchemaVersion);
    EXPECT_EQ(store.fetchQueues().at(0).state, QueueState::running);
}

// Four threads open a store on the same empty file at once. None may throw, and the file must end
// at the current version.
TEST(TempiroStoreMigrationTest, StoresOpeningAnEmptyFileAtOnceMigrateItOnce) {
    const TemporaryDirectory folder;
    const auto path = folder / "tempiro.db";
    { const SQLiteConnection created(path); }  // an empty database, as a first open leaves it
    std::vector<std::thread> programs;
    for (int i = 0; i < 4; ++i) {
        programs.emplace_back([&] {
            try {
                const TempiroStore store(path);
            } catch (const TempiroStoreError& error) {
                ADD_FAILURE() << error.message();
            }
        });
    }
    for (std::thread& program : programs) program.join();
    SQLiteConnection db(path);
    EXPECT_EQ(versionOf(db), TempiroStore::kSchemaVersion);
}

// parseDate accepts UTC times ending in Z, with or without fractions of a second. It rejects a
// bare date and other text, and returns nothing for no input.
TEST(TempiroStoreDatesTest, ReadsWithOrWithoutFractionsAndNothingElse) {
    EXPECT_EQ(TempiroStore::parseDate("2025-03-01T14:05:09Z"), instant("2025-03-01T14:05:09Z"));
    EXPECT_EQ(TempiroStore::parseDate("2025-03-01T14:05:09.250Z"), instant("2025-03-01T14:05:09.250Z"));
    EXPECT_EQ(TempiroStore::parseDate("2025-03-01"), std::nullopt);
    EXPECT_EQ(TempiroStore::parseDate("yesterday"), std::nullopt);
    EXPECT_EQ(TempiroStore::parseDate(std::nullopt), std::nullopt);
}

TEST_F(TempiroStoreTest, DatesAreWrittenAsUTCTextToWholeSeconds) {
    // 15:05:09.750 at +01:00 is 14:05:09.750 UTC.
    TempiroQueue queue{"Q1", "Movies", instant("2025-03-01T15:05:09.750+01:00"), 0, false, QueueState::running, {}, {}};
    store.insertQueue(queue);
    // The time is stored converted to UTC with its fraction dropped rather than rounded, so .750
    // gives :09, not :10.
    EXPECT_EQ(store.db().query("SELECT created_at FROM queues").at(0).text("created_at"), "2025-03-01T14:05:09Z");
    EXPECT_EQ(store.fetchQueue("Q1")->createdAt, instant("2025-03-01T14:05:09Z"));
}

TEST_F(TempiroStoreTest, ForeignKeysTieServersJobsAndRunsToTheirQueue) {
    store.insertQueue({"Q1", "Movies", instant("2025-03-01T14:05:09Z"), 0, false, QueueState::running, {}, {}});
    store.assignServer("machine-a", "Living Room", "Q1");
    // The 'x' dates are never parsed here; the row is there only for the cascade check.
    store.db().run(
        "INSERT INTO scheduled_jobs (id, queue_id, name, job_type, configuration, schedule_type, schedule_data, "
        "created_at, updated_at) VALUES ('J1', 'Q1', 'Nightly', 'export_library', '{}', 'daily', '{}', 'x', 'x')");
    const auto insertRun = [&](const char* queueId) {
        store.db().run(
            "INSERT INTO job_runs (id, queue_id, job_type, configuration, state, created_at) "
            "VALUES ('R1', ?, 'export_library', '{}', 'completed', '2025-03-01T14:05:09Z')",
            {queueId});
    };
    // A run pointing at a missing queue is refused.
    EXPECT_EQ(errorFrom<TempiroStoreError>([&] { insertRun("nowhere"); }).errorCase(), ErrorCase::executeFailed);

    insertRun("Q1");
    // A queue cannot be deleted while a run still references it.
    EXPECT_EQ(errorFrom<TempiroStoreError>([&] { store.db().run("DELETE FROM queues WHERE id = 'Q1'"); }).errorCase(),
              ErrorCase::executeFailed);

    store.db().run("DELETE FROM job_runs");
    // With the runs gone, deleting the queue also removes its server assignments and scheduled
    // jobs.
    store.db().run("DELETE FROM queues WHERE id = 'Q1'");
    EXPECT_EQ(count("queue_servers"), 0);
    EXPECT_EQ(count("scheduled_jobs"), 0);
}

}  // namespace
}  // namespace korvessa
