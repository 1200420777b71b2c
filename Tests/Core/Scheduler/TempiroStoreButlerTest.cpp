/*
 * Checks how the store keeps butler settings and tasks for each server. Settings live in one
 * config row per server, with maintenance times stored as HH:MM text. The tests also cover lenient
 * reading of odd rows, the parser that turns maintenance text into a clamped ScheduleTime, and
 * task replacement that succeeds or fails as a whole. Each test uses a fresh database from the
 * fixture and writes raw rows through db() to reach cases that the typed API cannot produce.
 */
#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Core/Scheduler/TempiroStoreFixture.h"
#include "Foundation/TempiroStoreError.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

using korvessa::testing::instant;
using korvessa::testing::TempiroStoreTest;

// Collecting only the names lets order checks compare plain string lists.
std::vector<std::string> taskNames(const std::vector<ButlerTask>& tasks) {
    std::vector<std::string> result;
    result.reserve(tasks.size());
    for (const ButlerTask& task : tasks) result.push_back(task.taskName);
    return result;
}

TEST_F(TempiroStoreTest, ButlerSettingsAreSavedAsOneRowPerServer) {
    // A server with nothing saved has no config, rather than a default one.
    EXPECT_EQ(store.butlerConfig("machine-a"), std::nullopt);
    const ButlerConfig config{"machine-a", ButlerIntegrationLevel::respectful, ScheduleTime{3, 0}, ScheduleTime{5, 30},
                              instant("2025-03-01T02:00:00Z")};
    store.saveButlerConfig(config);
    EXPECT_EQ(store.butlerConfig("machine-a"), config);
    const SQLiteRow row = store.db().query("SELECT * FROM butler_config").at(0);
    // Times are stored as zero-padded HH:MM text.
    EXPECT_EQ(row.text("maintenance_start"), "03:00");
    EXPECT_EQ(row.text("maintenance_end"), "05:30");

    // Saving again for the same server replaces its row, and absent times become SQL NULL.
    store.saveButlerConfig({"machine-a", ButlerIntegrationLevel::aware, {}, {}, {}});
    EXPECT_EQ(count("butler_config"), 1);
    EXPECT_EQ(count("butler_config", "maintenance_start IS NULL AND maintenance_end IS NULL"), 1);
    EXPECT_EQ(store.allButlerConfigs(),
              (std::vector<ButlerConfig>{{"machine-a", ButlerIntegrationLevel::aware, {}, {}, {}}}));
}

TEST_F(TempiroStoreTest, ButlerRowsReadLeniently) {
    // These raw rows hold values the typed API would not write: an unknown level, an unpadded
    // time, and enabled flags that are not 0 or 1.
    store.db().execute(
        "INSERT INTO butler_config (server_id, integration_level, maintenance_start) VALUES ('a', 'partial', '7:5');"
        "INSERT INTO butler_config (server_id, integration_level) VALUES ('b', 'fullControl');"
        "INSERT INTO butler_tasks (server_id, task_name, enabled) VALUES ('a', 'EmptyTrash', 2);"
        "INSERT INTO butler_tasks (server_id, task_name, enabled) VALUES ('a', 'CleanOldBundles', 'yes')");
    const ButlerConfig partial = store.butlerConfig("a").value();
    // An unrecognised integration level reads as off rather than failing.
    EXPECT_EQ(partial.integrationLevel, ButlerIntegrationLevel::off);
    EXPECT_EQ(partial.maintenanceStart, (ScheduleTime{7, 5}));
    EXPECT_EQ(store.butlerConfig("b")->integrationLevel, ButlerIntegrationLevel::fullControl);

    const std::vector<ButlerTask> tasks = store.butlerTasks("a");
    // Tasks come back ordered by name, not in insert order.
    EXPECT_EQ(taskNames(tasks), (std::vector<std::string>{"CleanOldBundles", "EmptyTrash"}));
    EXPECT_TRUE(tasks[0].enabled);   // not an integer
    EXPECT_FALSE(tasks[1].enabled);  // an integer other than 1
}

// Hours clamp to 0–23 and minutes to 0–59, so "25:70" gives 23:59 and "-1:30" gives 0:30. A single
// sign per number and a doubled colon are accepted. A lone number, a third part, letters, a
// doubled sign or empty text give nullopt.
TEST(MaintenanceTimeTest, ReadsTwoNumbersClampedIntoRange) {
    const std::vector<std::pair<const char*, std::optional<ScheduleTime>>> cases{{"07:05", ScheduleTime{7, 5}},
                                                                                 {"7:5", ScheduleTime{7, 5}},
                                                                                 {"25:70", ScheduleTime{23, 59}},
                                                                                 {"-1:30", ScheduleTime{0, 30}},
                                                                                 {"12::30", ScheduleTime{12, 30}},
                                                                                 {"+3:+4", ScheduleTime{3, 4}},
                                                                                 {"12", std::nullopt},
                                                                                 {"12:30:00", std::nullopt},
                                                                                 {"ab:30", std::nullopt},
                                                                                 {"+-1:30", std::nullopt},
                                                                                 {"", std::nullopt}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(TempiroStore::parseMaintenanceTime(std::string(text)), expected) << text;
    }
    // When there is no stored text, there is no time.
    EXPECT_EQ(TempiroStore::parseMaintenanceTime(std::nullopt), std::nullopt);
    // Formatting pads each part to two digits, so 7 and 5 become "07:05".
    EXPECT_EQ(TempiroStore::formatMaintenanceTime({7, 5}), "07:05");
}

TEST_F(TempiroStoreTest, ReplacingTasksStoresThemUnderTheGivenServer) {
    // Replacing the tasks of a server that has no config creates a config at level off.
    store.replaceButlerTasks({}, "machine-a");
    EXPECT_EQ(store.butlerConfig("machine-a"), (ButlerConfig{"machine-a", ButlerIntegrationLevel::off, {}, {}, {}}));
    EXPECT_TRUE(store.butlerTasks("machine-a").empty());

    store.saveButlerConfig({"machine-a", ButlerIntegrationLevel::fullControl, {}, {}, {}});
    // Each task's own server id is ignored, and both tasks are stored under machine-a, the server
    // passed in.
    store.replaceButlerTasks({{"elsewhere", "OptimizeDatabaseTask", true, instant("2025-03-01T02:00:00Z"), 12.5},
                              {"elsewhere", "CleanOldBundles", false, {}, {}}},
                             "machine-a");
    // Replacing tasks leaves an existing integration level as it was.
    EXPECT_EQ(store.butlerConfig("machine-a")->integrationLevel, ButlerIntegrationLevel::fullControl);
    EXPECT_EQ(
        store.butlerTasks("machine-a"),
        (std::vector<ButlerTask>{{"machine-a", "CleanOldBundles", false, {}, {}},
                                 {"machine-a", "OptimizeDatabaseTask", true, instant("2025-03-01T02:00:00Z"), 12.5}}));
}

TEST_F(TempiroStoreTest, AFailedReplacementKeepsTheEarlierTasks) {
    store.replaceButlerTasks({{"a", "EmptyTrash", true, {}, {}}}, "a");
    // Two tasks with the same name for one server make the replacement throw, and the earlier
    // EmptyTrash task survives, so removing and inserting happen as one unit.
    EXPECT_THROW(store.replaceButlerTasks(
                     {{"a", "CleanOldBundles", true, {}, {}}, {"a", "CleanOldBundles", false, {}, {}}}, "a"),
                 TempiroStoreError);
    EXPECT_EQ(taskNames(store.butlerTasks("a")), std::vector<std::string>{"EmptyTrash"});

    store.replaceButlerTasks({{"b", "EmptyTrash", true, {}, {}}}, "b");
    // allButlerTasks counts the tasks of every server.
    EXPECT_EQ(store.allButlerTasks().size(), 2u);
    // deleteAllButlerData empties both the task table and the config table.
    store.deleteAllButlerData();
    EXPECT_EQ(count("butler_tasks"), 0);
    EXPECT_EQ(count("butler_config"), 0);
}

}  // namespace
}  // namespace korvessa
