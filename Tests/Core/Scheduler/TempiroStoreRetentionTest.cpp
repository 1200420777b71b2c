/*
 * Checks that retention cleanup deletes finished job runs and read news items older than cut-offs
 * derived from a given "now" and calendar, and reports how many of each went. The fixture creates
 * one queue, "Q", which each inserted run references. Its helpers write rows with raw SQL so that
 * only the columns retention looks at are set. The remaining helper lists the surviving ids in id
 * order for comparison.
 */
#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Core/Scheduler/TempiroStoreFixture.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

using korvessa::testing::instant;
using korvessa::testing::TempiroStoreTest;

class RetentionTest : public TempiroStoreTest {
protected:
    void SetUp() override {
        store.insertQueue({"Q", "Queue", instant("2025-01-01T00:00:00Z"), 0, true, QueueState::running, {}, {}});
    }

    // Every run gets the same fixed created_at, so only state and completed_at can decide whether
    // it is deleted.
    void run(const char* id, const char* state, const std::optional<std::string>& completedAt) {
        store.db().run(
            "INSERT INTO job_runs (id, queue_id, job_type, configuration, state, completed_at, created_at) "
            "VALUES (?, 'Q', 'export_library', '{}', ?, ?, '2024-01-01T00:00:00Z')",
            {id, state, completedAt});
    }
    void news(const char* id, const std::optional<std::string>& readAt) {
        store.db().run(
            "INSERT INTO news_items (id, created_at, read_at, category, severity, source, title) "
            "VALUES (?, '2024-01-01T00:00:00Z', ?, 'job_failure', 'error', 'export_library', 'Failed')",
            {id, readAt});
    }
    std::vector<std::string> remaining(const std::string& table) {
        std::vector<std::string> ids;
        for (const SQLiteRow& row : store.db().query("SELECT id FROM " + table + " ORDER BY id")) {
            ids.push_back(row.text("id").value());
        }
        return ids;
    }
};

TEST_F(RetentionTest, RemovesOnlyFinishedRunsAndReadNewsOlderThanTheCutoffs) {
    // Now is 2025-06-30 12:00 UTC: the 90-day cut-off is 2025-04-01 12:00, the 30-day one 2025-05-31 12:00.
    run("finished-old", "completed", "2025-04-01T11:59:59Z");
    // A failed run counts as finished just like a completed one and goes when it is old enough.
    run("failed-old", "failed", "2025-03-01T00:00:00Z");
    // This run completed exactly at the 90-day cut-off and is kept, so only strictly older
    // completion times are removed.
    run("finished-at-cutoff", "cancelled", "2025-04-01T12:00:00Z");
    // A run that is still running survives however old its completion time is.
    run("running-old", "running", "2025-03-01T00:00:00Z");
    // A run without a completion time is never removed.
    run("never-completed", "failed", std::nullopt);
    // This item was read one hour before the 30-day cut-off of 2025-05-31 12:00, so it is removed;
    // unread items stay.
    news("read-old", "2025-05-31T11:00:00Z");
    news("read-recent", "2025-06-01T00:00:00Z");
    news("unread", std::nullopt);

    const RetentionCleanup cleanup = store.applyRetention({JobHistoryRetention::days90, QuilloryRetention::days30},
                                                          instant("2025-06-30T12:00:00Z"), LocalCalendar("UTC"));
    // Two runs (finished-old, failed-old) and one news item (read-old) were removed.
    EXPECT_EQ(cleanup, (RetentionCleanup{2, 1}));
    EXPECT_EQ(remaining("job_runs"),
              (std::vector<std::string>{"finished-at-cutoff", "never-completed", "running-old"}));
    EXPECT_EQ(remaining("news_items"), (std::vector<std::string>{"read-recent", "unread"}));

    // With both settings at forever nothing is deleted, even with "now" years past every row.
    const RetentionCleanup forever = store.applyRetention({JobHistoryRetention::forever, QuilloryRetention::forever},
                                                          instant("2030-01-01T00:00:00Z"), LocalCalendar("UTC"));
    EXPECT_EQ(forever, (RetentionCleanup{0, 0}));
}

}  // namespace
}  // namespace korvessa
