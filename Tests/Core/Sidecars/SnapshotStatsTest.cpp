/*
 * Tests SnapshotStats, a per-server JSON record of library counts and snapshot times, together
 * with its in-memory helpers. Fixture tests use the running test's name as the server id, so each
 * test writes its own snapshot_stats.json, and TearDown deletes it. The remaining tests either
 * work on values alone or check that refused server ids leave nothing behind. Loading a missing or
 * unreadable file gives a default SnapshotStats. Saving writes compact JSON whose dates count
 * seconds from a fixed reference instant rather than from Date's zero.
 */
#include "Sidecars/SnapshotStats.h"

#include "Foundation/AppConfiguration.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using korvessa::AppConfiguration;
using korvessa::Date;
using korvessa::SnapshotStats;
using korvessa::testing::readTextFile;
using korvessa::testing::writeTextFile;
using nlohmann::json;

// Each test uses a server of its own inside the process's data folder.
class SnapshotStatsFile : public ::testing::Test {
protected:
    // Removes the file the test wrote, so a later run under the same test name starts from a
    // missing file.
    void TearDown() override { SnapshotStats::deleteFile(server); }

    // The path save is expected to use for this fixture's server; tests read it back to inspect
    // the stored JSON.
    [[nodiscard]] fs::path file() const {
        return AppConfiguration::configDirectoryURL() / server / "snapshot_stats.json";
    }

    // The test's own name doubles as the server id, which gives each test a separate folder under
    // the configuration directory.
    const std::string server = ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

// Builds a LibraryStats with a fixed name and kDistantPast as updatedAt. The three counts go in
// the order top-level, sub-items, sidecars, which is how expectedCount and coverage read them
// below.
SnapshotStats::LibraryStats library(std::string id, std::string type, int64_t topLevel, int64_t subItems,
                                    int64_t sidecars) {
    return {std::move(id), "Name", std::move(type), topLevel, subItems, sidecars, SnapshotStats::kDistantPast};
}

// With no file, load gives no libraries, kDistantPast as updatedAt and neither snapshot time.
// Saving that value writes an empty array, kDistantPast as the number shown, and no optional keys.
TEST_F(SnapshotStatsFile, MissingFileIsEmptyAndSavesInTheAgreedForm) {
    const SnapshotStats empty = SnapshotStats::load(server);
    EXPECT_TRUE(empty.libraries.empty());
    EXPECT_EQ(empty.updatedAt, SnapshotStats::kDistantPast);
    EXPECT_FALSE(empty.lastFullSnapshotAt || empty.lastIncrementalSnapshotAt);

    empty.save(server);
    EXPECT_EQ(json::parse(readTextFile(file())), json::parse(R"({"libraries": [], "updatedAt": -63114076800})"));
    EXPECT_EQ(readTextFile(file()).find('\n'), std::string::npos);  // compact
}

TEST_F(SnapshotStatsFile, RoundTripWithReferenceDateSeconds) {
    SnapshotStats stats;
    stats.libraries.push_back(library("1", "movie", 10, 0, 9));
    stats.libraries[0].updatedAt = Date(std::chrono::seconds(978'307'200 + 90));
    stats.updatedAt = Date(std::chrono::milliseconds(978'307'200'500));
    stats.lastFullSnapshotAt = Date(std::chrono::seconds(0));
    stats.save(server);

    // The file's reference lies 978,307,200 s after Date's zero. So 978,307,290 s is written as
    // 90, 978,307,200.5 s as 0.5, and Date(0) as -978,307,200.
    const json written = json::parse(readTextFile(file()));
    EXPECT_EQ(written["libraries"][0]["updatedAt"], 90.0);
    EXPECT_EQ(written["updatedAt"], 0.5);
    EXPECT_EQ(written["lastFullSnapshotAt"], -978'307'200.0);
    // Absent optional dates are left out of the file, not written as null.
    EXPECT_FALSE(written.contains("lastIncrementalSnapshotAt"));
    // The comparison covers the half second too, so fractional seconds must survive the round
    // trip.
    EXPECT_EQ(SnapshotStats::load(server), stats);
}

TEST_F(SnapshotStatsFile, DamagedFilesReadAsEmpty) {
    // Each damaged case must load as an empty value: text that is not JSON, a library lacking
    // sidecarCount, and updatedAt given as a string. One bad field discards the whole file, not
    // just the affected library.
    for (const std::string& damaged :
         {std::string("not json"),
          std::string(R"({"libraries": [{"id": "1", "name": "M", "type": "movie", "topLevelCount": 1,
                         "subItemCount": 0, "updatedAt": 0}], "updatedAt": 0})"),
          std::string(R"({"libraries": [], "updatedAt": "2024-01-01T00:00:00Z"})")}) {
        writeTextFile(file(), damaged);
        EXPECT_EQ(SnapshotStats::load(server), SnapshotStats{}) << damaged;
    }
    // An explicit null snapshot time and an unknown key are both accepted. The null reads as
    // absent and is dropped on the next save.
    writeTextFile(file(), R"({"libraries": [], "updatedAt": 5, "lastFullSnapshotAt": null, "extra": 1})");
    const SnapshotStats loaded = SnapshotStats::load(server);
    EXPECT_FALSE(loaded.lastFullSnapshotAt);
    loaded.save(server);
    EXPECT_FALSE(json::parse(readTextFile(file())).contains("lastFullSnapshotAt"));
}

// Empty, ".." and slash-containing ids get no file path, so after save, load still returns a
// default value. The final check confirms nothing was written straight into the configuration
// folder.
TEST(SnapshotStatsServers, HostileIdentifiersTouchNothing) {
    for (const std::string& serverId : {std::string(), std::string(".."), std::string("a/b")}) {
        EXPECT_EQ(SnapshotStats::fileURL(serverId), std::nullopt);
        SnapshotStats stats;
        stats.libraries.push_back(library("1", "movie", 1, 0, 1));
        stats.save(serverId);
        EXPECT_EQ(SnapshotStats::load(serverId), SnapshotStats{});
    }
    EXPECT_FALSE(fs::exists(AppConfiguration::configDirectoryURL() / "snapshot_stats.json"));
}

TEST(SnapshotStatsValue, UpdateCountsAndSyncLibraries) {
    SnapshotStats stats;
    // Id "1" appears twice to show that updates reach only its first entry.
    stats.libraries = {library("1", "movie", 1, 0, 1), library("playlists", "playlist", 2, 0, 2),
                       library("2", "show", 3, 30, 33), library("1", "movie", 7, 0, 7)};

    const SnapshotStats before = stats;
    // An unknown id changes nothing, not even updatedAt.
    stats.updateCounts("missing", 5, 5);
    EXPECT_EQ(stats, before);

    // updateCounts sets the two counts and keeps sidecarCount. It stamps the library and the whole
    // value with the same current time.
    stats.updateCounts("1", 4, 2);
    EXPECT_EQ(stats.libraries[0].topLevelCount, 4);
    EXPECT_EQ(stats.libraries[0].subItemCount, 2);
    EXPECT_EQ(stats.libraries[0].sidecarCount, 1);
    EXPECT_EQ(stats.libraries[3].topLevelCount, 7);  // only the first entry of the id
    EXPECT_GT(stats.updatedAt, SnapshotStats::kDistantPast);
    EXPECT_EQ(stats.libraries[0].updatedAt, stats.updatedAt);

    const Date stamped = stats.updatedAt;
    // syncLibraries drops both id "1" entries, which are absent from the list, and keeps the
    // playlists entry. It renames id "2" while keeping its counts and appends id "9" with
    // kDistantPast. The top-level updatedAt is left untouched.
    stats.syncLibraries({{"2", "Renamed", "show"}, {"9", "New", "artist"}});
    ASSERT_EQ(stats.libraries.size(), 3U);
    EXPECT_EQ(stats.libraries[0].id, "playlists");
    EXPECT_EQ(stats.libraries[1].name, "Renamed");
    EXPECT_EQ(stats.libraries[1].sidecarCount, 33);
    EXPECT_EQ(stats.libraries[2].id, "9");
    EXPECT_EQ(stats.libraries[2].updatedAt, SnapshotStats::kDistantPast);
    EXPECT_EQ(stats.updatedAt, stamped);

    // Even an empty server list keeps the playlists entry.
    stats.syncLibraries({});
    ASSERT_EQ(stats.libraries.size(), 1U);
    EXPECT_EQ(stats.libraries[0].id, "playlists");
}

TEST(SnapshotStatsValue, ExpectedCountsAndCoverage) {
    // For show and artist types the sub-items are added to the given value (10 + 90 = 100, 10 + 5
    // = 15). "Show" in another case gets just 10, the photo case yields its 42 sidecars instead of
    // 10, and a movie ignores its sub-items.
    EXPECT_EQ(library("s", "show", 0, 90, 0).expectedCount(10), 100);
    EXPECT_EQ(library("s", "artist", 0, 5, 0).expectedCount(10), 15);
    EXPECT_EQ(library("s", "Show", 0, 90, 0).expectedCount(10), 10);
    EXPECT_EQ(library("p", "photo", 0, 0, 42).expectedCount(10), 42);
    EXPECT_EQ(library("m", "movie", 0, 9, 0).expectedCount(10), 10);

    const auto coverage = [](std::vector<SnapshotStats::LibraryStats> libraries,
                             const std::map<std::string, int64_t>& counts) {
        SnapshotStats stats;
        stats.libraries = std::move(libraries);
        return stats.coverage(counts);
    };
    // Coverage pools sidecars over expected counts and truncates to two decimals. A library
    // missing from the map uses its topLevelCount. Examples: no libraries gives 0; 120 of 100 caps
    // at 1.0; 2 of 3 and 999 of 1000 drop to 0.66 and 0.99; 29 of 100 must stay 0.29 despite float
    // error; 5 + 5 of 10 + 5 gives 0.66; an expected 0 gives 0.
    EXPECT_EQ(coverage({}, {}), 0.0);
    EXPECT_EQ(coverage({library("s", "show", 10, 90, 120)}, {{"s", 10}}), 1.0);
    EXPECT_EQ(coverage({library("m", "movie", 3, 0, 2)}, {}), 0.66);
    EXPECT_EQ(coverage({library("m", "movie", 0, 0, 999)}, {{"m", 1000}}), 0.99);
    EXPECT_EQ(coverage({library("m", "movie", 0, 0, 29)}, {{"m", 100}}), 0.29);
    EXPECT_EQ(coverage({library("m", "movie", 0, 0, 5), library("p", "photo", 0, 0, 5)}, {{"m", 10}}), 0.66);
    EXPECT_EQ(coverage({library("m", "movie", 0, 0, 5)}, {{"m", 0}}), 0.0);
}

}  // namespace
