/*
 * Checks the butler scheduler's records: the config and task JSON encodings, task display names,
 * and per-server snapshots saved as files under a support folder. Config and task tests round-trip
 * through toJSON and fromJSON with a chosen date form and probe which keys and raw texts decoding
 * refuses. The snapshot fixture gives each test a fresh temporary folder; its tests save, load and
 * remove by server id, checking the exact file path and content, replacement on a second save, and
 * refusal of ids that are not plain names.
 */
#include "Scheduler/ButlerConfig.h"
#include "Scheduler/ButlerSnapshot.h"
#include "Scheduler/ButlerTask.h"
#include "Scheduler/RecordDecodingError.h"

#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Foundation/PlainName.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvessa {
namespace {

using korvessa::testing::instant;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;
using nlohmann::json;
namespace fs = std::filesystem;

TEST(ButlerConfigTest, WritesOnlyPresentFieldsAndNeedsAnExactLevel) {
    // The two trailing empty members are left out of the encoding, so the JSON holds just three
    // keys.
    const ButlerConfig config{"machine-a", ButlerIntegrationLevel::respectful, ScheduleTime{2, 0}, {}, {}};
    const json encoded = config.toJSON(JSONDateForm::referenceSeconds);
    EXPECT_EQ(encoded, json::parse(R"({"serverId": "machine-a", "integrationLevel": "respectful",
        "maintenanceStart": {"hour": 2, "minute": 0}})"));
    EXPECT_EQ(ButlerConfig::fromJSON(encoded, JSONDateForm::referenceSeconds), config);

    json capitalised = encoded;
    // The level's raw text must match exactly: "FullControl" is refused while "fullControl"
    // decodes.
    capitalised["integrationLevel"] = "FullControl";
    EXPECT_THROW((void)ButlerConfig::fromJSON(capitalised, JSONDateForm::referenceSeconds), RecordDecodingError);
    capitalised["integrationLevel"] = "fullControl";
    EXPECT_EQ(ButlerConfig::fromJSON(capitalised, JSONDateForm::referenceSeconds).integrationLevel,
              ButlerIntegrationLevel::fullControl);
    EXPECT_EQ(title(ButlerIntegrationLevel::fullControl), "Full Control");
}

TEST(ButlerTaskTest, RoundTripsAndRequiresItsThreeKeys) {
    const ButlerTask task{"machine-a", "EmptyTrash", false, instant("2025-03-01T02:00:00Z"), 12.5};
    EXPECT_EQ(ButlerTask::fromJSON(task.toJSON(JSONDateForm::iso8601), JSONDateForm::iso8601), task);
    // JSON holding only serverId and taskName is refused, so a missing required key surfaces as
    // RecordDecodingError rather than a default.
    EXPECT_THROW((void)ButlerTask::fromJSON(json::parse(R"({"serverId": "a", "taskName": "EmptyTrash"})"),
                                            JSONDateForm::iso8601),
                 RecordDecodingError);
}

TEST(ButlerTaskTest, DisplayNamesMatchExactly) {
    // displayName maps only exact known task names; an unknown name or a differently cased one
    // comes back unchanged.
    EXPECT_EQ(ButlerTask::displayName("OptimizeDatabaseTask"), "Optimize Database");
    EXPECT_EQ(ButlerTask::displayName("GenerateChapterThumbs"), "Generate Chapter Thumbnails");
    EXPECT_EQ(ButlerTask::displayName("CheckForUpdates"), "Check for Updates");
    EXPECT_EQ(ButlerTask::displayName("RefreshLocalMedia"), "RefreshLocalMedia");
    EXPECT_EQ(ButlerTask::displayName("optimizedatabasetask"), "optimizedatabasetask");
}

class ButlerSnapshotTest : public ::testing::Test {
protected:
    TemporaryDirectory support;

    // Fixes the capture time, end hour 5 and two task preferences, varying only the server id and
    // start hour, so equality after load checks every field.
    static ButlerSnapshot snapshot(const std::string& serverId, std::int64_t startHour) {
        return {instant("2025-03-01T02:00:00Z"),
                serverId,
                startHour,
                5,
                {{"EmptyTrash", true}, {"CleanOldBundles", false}}};
    }
};

TEST_F(ButlerSnapshotTest, SavesSortedPrettyJSONUnderTheApplicationSupportFolder) {
    snapshot("abc123", 2).save(support.path());
    // The file lives at tempiro/butler-snapshots/<serverId>.butler-snapshot.json inside the given
    // folder.
    const fs::path file = support / "tempiro" / "butler-snapshots" / "abc123.butler-snapshot.json";
    EXPECT_EQ(ButlerSnapshot::fileURL("abc123", support.path()), file);
    // Keys are written sorted at every level, including inside taskPreferences, with two-space
    // indentation and a final newline.
    EXPECT_EQ(readTextFile(file),
              "{\n"
              "  \"capturedAt\": \"2025-03-01T02:00:00Z\",\n"
              "  \"endHour\": 5,\n"
              "  \"serverId\": \"abc123\",\n"
              "  \"startHour\": 2,\n"
              "  \"taskPreferences\": {\n"
              "    \"CleanOldBundles\": false,\n"
              "    \"EmptyTrash\": true\n"
              "  }\n"
              "}\n");
    EXPECT_EQ(ButlerSnapshot::load("abc123", support.path()), snapshot("abc123", 2));
}

TEST_F(ButlerSnapshotTest, ASecondSaveReplacesTheFirstAndDeletingEndsLoading) {
    snapshot("abc123", 2).save(support.path());
    snapshot("abc123", 3).save(support.path());
    const fs::path folder = support / "tempiro" / "butler-snapshots";
    // Saving the same id twice leaves one file, and it holds the later start hour.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_EQ(ButlerSnapshot::load("abc123", support.path()).startHour, 3);

    ButlerSnapshot::remove("abc123", support.path());
    // Once removed, loading throws a filesystem error, and removing again also throws rather than
    // being ignored.
    EXPECT_THROW((void)ButlerSnapshot::load("abc123", support.path()), fs::filesystem_error);
    EXPECT_THROW(ButlerSnapshot::remove("abc123", support.path()), fs::filesystem_error);
}

TEST_F(ButlerSnapshotTest, ServerIdsThatAreNotPlainNamesWriteNothing) {
    // Covers parent traversal, empty, dot names, a separator and an embedded NUL; the NUL needs an
    // explicit length of 3, since a C string would stop before it.
    for (const std::string& serverId : std::vector<std::string>{"../x", "", ".", "..", "a/b", std::string("a\0b", 3)}) {
        EXPECT_THROW(snapshot(serverId, 2).save(support.path()), UnsafeNameError) << serverId;
        EXPECT_THROW((void)ButlerSnapshot::load(serverId, support.path()), UnsafeNameError);
        EXPECT_THROW(ButlerSnapshot::remove(serverId, support.path()), UnsafeNameError);
    }
    // Nothing may be created when an id is refused, not even the snapshots folder.
    EXPECT_TRUE(fs::is_empty(support.path()));
}

TEST_F(ButlerSnapshotTest, AFileMissingAKeyDoesNotLoad) {
    // Written without endHour, so load fails with RecordDecodingError.
    testing::writeTextFile(ButlerSnapshot::fileURL("abc123", support.path()),
                           R"({"capturedAt": "2025-03-01T02:00:00Z", "serverId": "abc123", "startHour": 2,
                               "taskPreferences": {}})");
    EXPECT_THROW((void)ButlerSnapshot::load("abc123", support.path()), RecordDecodingError);
}

}  // namespace
}  // namespace korvessa
