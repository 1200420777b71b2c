/*
 * Checks queue handling in the store. A single default queue is created lazily, even when several
 * callers ask at once. The tests also cover listing order, lenient row reading, and updates that
 * leave the creation time and server links alone. A server belongs to one queue, and deleting all
 * queues fails as a whole while a job run still names a queue. Queues are built by a helper that
 * fixes the creation time and the running state, and raw rows written through db() cover cases the
 * typed API cannot make.
 */
#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Core/Scheduler/TempiroStoreFixture.h"
#include "Foundation/TempiroStoreError.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace korvessa {
namespace {

using korvessa::testing::errorFrom;
using korvessa::testing::instant;
using korvessa::testing::TempiroStoreTest;

TempiroQueue makeQueue(const std::string& id, const std::string& name, std::int64_t sortOrder = 0) {
    return {id, name, instant("2025-03-01T14:05:09Z"), sortOrder, false, QueueState::running, {}, {}};
}

std::vector<std::string> names(const std::vector<TempiroQueue>& queues) {
    std::vector<std::string> result;
    result.reserve(queues.size());
    for (const TempiroQueue& queue : queues) result.push_back(queue.name);
    return result;
}

TEST_F(TempiroStoreTest, DefaultQueueIsCreatedOnceWhenFirstAskedFor) {
    // No queue exists until defaultQueue is first called.
    EXPECT_TRUE(store.fetchQueues().empty());
    const TempiroQueue first = store.defaultQueue();
    EXPECT_EQ(first.name, "Default");
    EXPECT_EQ(first.sortOrder, 0);
    EXPECT_TRUE(first.isDefault);
    EXPECT_EQ(first.state, QueueState::running);
    // The id is an uppercase version-4 UUID: its third group starts with 4 and its fourth with 8,
    // 9, A or B.
    EXPECT_TRUE(
        std::regex_match(first.id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << first.id;
    // A second call returns the stored queue instead of creating another.
    EXPECT_EQ(store.defaultQueue().id, first.id);
    EXPECT_EQ(store.fetchQueues().size(), 1u);
}

TEST_F(TempiroStoreTest, TwoProgramsAskingForTheDefaultQueueAtOnceGetOne) {
    std::vector<std::thread> programs;
    std::vector<std::string> ids(4);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Four stores on one file race to create the default queue. Each thread writes only its
        // own slot of ids, so the slots need no locking.
        programs.emplace_back([this, &ids, i] {
            TempiroStore own(databasePath);
            ids[i] = own.defaultQueue().id;
        });
    }
    for (std::thread& program : programs) program.join();
    // Exactly one default row exists, and every thread got its id.
    EXPECT_EQ(count("queues", "is_default = 1"), 1);
    for (const std::string& id : ids) EXPECT_EQ(id, ids.front());
}

TEST_F(TempiroStoreTest, QueuesListBySortOrderThenNameInByteOrder) {
    store.insertQueue(makeQueue("1", "beta"));
    store.insertQueue(makeQueue("2", "Alpha"));
    store.insertQueue(makeQueue("3", "alpha", 1));
    store.insertQueue(makeQueue("4", "Zeta", 1));
    store.insertQueue(makeQueue("5", "first", -1));
    // Sort order comes first, then name by byte value, so uppercase comes before lowercase. first
    // at -1 leads, then Alpha and beta at 0, then Zeta before alpha at 1.
    EXPECT_EQ(names(store.fetchQueues()), (std::vector<std::string>{"first", "Alpha", "beta", "Zeta", "alpha"}));
}

TEST_F(TempiroStoreTest, QueueRowsReadLeniently) {
    store.db().execute(
        "INSERT INTO queues (id, name, created_at, sort_order, is_default, state) "
        "VALUES ('Q1', 'Odd', 'not a date', 3, 2, 'archived')");
    const Date before = std::chrono::system_clock::now();
    const std::optional<TempiroQueue> queue = store.fetchQueue("Q1");
    ASSERT_TRUE(queue);
    // An unknown state reads as running, and an unparsable created_at falls back to the current
    // time, hence the check against before.
    EXPECT_EQ(queue->state, QueueState::running);
    EXPECT_GE(queue->createdAt, before);
    EXPECT_FALSE(queue->isDefault);  // only 1 is true
    EXPECT_EQ(queue->sortOrder, 3);

    // A text primary key may be NULL in SQLite; such a row has no identity.
    store.db().execute("INSERT INTO queues (id, name, created_at) VALUES (NULL, 'Ghost', 'x')");
    const auto error = errorFrom<TempiroStoreError>([&] { (void)store.fetchQueues(); });
    EXPECT_EQ(error.message(), "Failed to parse database row: Missing required queue fields");
}

TEST_F(TempiroStoreTest, UpdatingAQueueChangesItsOwnColumnsOnly) {
    TempiroQueue queue = makeQueue("Q1", "Movies");
    store.insertQueue(queue);
    // The server link is made before the update so the test can show that the update keeps it.
    store.assignServer("machine-a", "Living Room", "Q1");
    queue.name = "Films";
    queue.state = QueueState::stopped;
    queue.sortOrder = 4;
    // createdAt is changed only to show that updateQueue does not write it.
    queue.createdAt = instant("2030-01-01T00:00:00Z");
    store.updateQueue(queue);
    const TempiroQueue stored = store.fetchQueue("Q1").value();
    EXPECT_EQ(stored.name, "Films");
    EXPECT_EQ(stored.state, QueueState::stopped);
    EXPECT_EQ(stored.sortOrder, 4);
    EXPECT_EQ(stored.createdAt, instant("2025-03-01T14:05:09Z"));
    // The server link survives the update.
    EXPECT_EQ(stored.serverIds, std::vector<std::string>{"machine-a"});

    // Updating an id that is not stored raises no error and inserts nothing.
    store.updateQueue(makeQueue("missing", "Nobody"));
    EXPECT_EQ(store.fetchQueue("missing"), std::nullopt);
}

TEST_F(TempiroStoreTest, AServerBelongsToOneQueueAndAFailedMoveKeepsItWhereItWas) {
    store.insertQueue(makeQueue("A", "First"));
    store.insertQueue(makeQueue("B", "Second"));
    store.assignServer("machine-a", "Living Room", "A");
    store.assignServer("machine-b", "Basement", "A");
    // Assigning machine-a to B takes it out of A, because a server has only one queue.
    store.assignServer("machine-a", "Living Room", "B");

    EXPECT_EQ(store.fetchQueue("A")->serverIds, std::vector<std::string>{"machine-b"});
    // queue looks a queue up by server id and gives nullopt for an unknown server.
    const TempiroQueue second = store.queue("machine-a").value();
    EXPECT_EQ(second.id, "B");
    EXPECT_EQ(second.serverNames, std::vector<std::string>{"Living Room"});
    EXPECT_EQ(store.queue("machine-z"), std::nullopt);

    // Assigning to a queue that does not exist fails on execute, and machine-a stays in B, so the
    // failed move is undone.
    const auto error = errorFrom<TempiroStoreError>([&] { store.assignServer("machine-a", "Living Room", "nowhere"); });
    EXPECT_EQ(error.errorCase(), TempiroStoreError::Case::executeFailed);
    EXPECT_EQ(store.queue("machine-a")->id, "B");
}

TEST_F(TempiroStoreTest, DeletingAllQueuesTakesServersAlongAndFailsWholeWhileARunNamesAQueue) {
    store.insertQueue(makeQueue("A", "First"));
    store.insertQueue(makeQueue("B", "Second"));
    store.assignServer("machine-a", "Living Room", "A");
    // A job run that names queue B blocks the deletion.
    store.db().run(
        "INSERT INTO job_runs (id, queue_id, job_type, configuration, state, created_at) "
        "VALUES ('R1', 'B', 'export_library', '{}', 'completed', '2025-03-01T14:05:09Z')");
    EXPECT_THROW(store.deleteAllQueues(), TempiroStoreError);
    // Both queues remain, so removing A was undone along with the failure.
    EXPECT_EQ(count("queues"), 2);

    store.db().run("DELETE FROM job_runs");
    store.deleteAllQueues();
    EXPECT_EQ(count("queues"), 0);
    // The server links go together with the queues.
    EXPECT_EQ(count("queue_servers"), 0);
}

}  // namespace
}  // namespace korvessa
