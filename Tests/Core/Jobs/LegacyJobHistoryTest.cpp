/*
 * Checks the reader for job history saved as a JSON array in user defaults. read looks up the
 * array under one defaults key and decodes it, giving no value when the key holds nothing; decode
 * turns JSON text into JobHistoryEntry values and throws JobCodingError when any entry is
 * malformed, so one bad entry loses the whole list. Entries keep job types and log levels as plain
 * text, leaving their meaning to whoever reads them.
 */
#include "Jobs/LegacyJobHistory.h"

#include "Foundation/ISO8601.h"
#include "Jobs/JobCodingError.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace {

using korvessa::JobCodingError;
using korvessa::JobHistoryEntry;
using nlohmann::json;
namespace LegacyJobHistory = korvessa::LegacyJobHistory;

// User defaults on a file of their own, holding `values`.
class Defaults {
public:
    // Writes each top-level key of values into defaults kept in a file inside a fresh temporary
    // directory, so no two tests share stored values.
    explicit Defaults(const json& values) {
        for (const auto& [key, value] : values.items()) defaults_.setObject(key, value);
    }
    [[nodiscard]] const korvessa::UserDefaults& get() const { return defaults_; }

private:
    // Declared before defaults_ so the directory exists when the defaults file path is built and
    // is removed only after defaults_ is destroyed, since members are constructed in declaration
    // order and destroyed in reverse.
    korvessa::testing::TemporaryDirectory folder_;
    korvessa::UserDefaults defaults_{folder_ / "user-defaults.json"};
};

// One complete entry as an earlier release wrote it.
json entryObject() {
    // Times are numbers of seconds, including a fractional completedAt; only the first log entry
    // carries item and library.
    return json::parse(R"({
        "id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f",
        "jobType": "export_library",
        "displayName": "Create Library Snapshot",
        "state": "completed",
        "createdAt": 0,
        "completedAt": 756719400.5,
        "success": true,
        "summary": "Exported 12 items",
        "totalProcessed": 12,
        "successCount": 11,
        "skippedCount": 1,
        "errorCount": 0,
        "durationSeconds": 75.25,
        "libraryIds": ["1", "4"],
        "serverName": "Home",
        "logs": [
            {"timestamp": 756719400, "level": "success", "message": "Exported", "item": "Heat", "library": "Movies"},
            {"timestamp": 756719401, "level": "notice", "message": "Done"}
        ]
    })");
}

TEST(LegacyJobHistory, ReadsEveryFieldOfAnEntry) {
    const auto history = LegacyJobHistory::read(
        Defaults(json{{"JobQueue.completedJobHistory", json::array({entryObject()})}}).get());
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 1U);
    const JobHistoryEntry& entry = history->front();

    // The id is stored in lower case but read back in upper-case text form.
    EXPECT_EQ(entry.id.text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(entry.jobType, "export_library");
    EXPECT_EQ(entry.state, "completed");
    // createdAt 0 maps to the reference instant parsed here, so stored times count seconds from
    // that instant rather than from the Unix epoch.
    EXPECT_EQ(entry.createdAt, korvessa::parseISO8601("2001-01-01T00:00:00Z"));
    // The .5 fraction of completedAt is kept as 500 milliseconds.
    EXPECT_EQ(entry.completedAt, *korvessa::parseISO8601("2024-12-24T07:50:00Z") + std::chrono::milliseconds(500));
    EXPECT_TRUE(entry.success);
    EXPECT_EQ(entry.summary, "Exported 12 items");
    EXPECT_EQ(entry.totalProcessed, 12);
    EXPECT_EQ(entry.successCount, 11);
    EXPECT_EQ(entry.skippedCount, 1);
    EXPECT_EQ(entry.errorCount, 0);
    EXPECT_DOUBLE_EQ(entry.durationSeconds, 75.25);
    EXPECT_EQ(entry.libraryIds, (std::vector<std::string>{"1", "4"}));
    EXPECT_EQ(entry.serverName, "Home");

    ASSERT_EQ(entry.logs.size(), 2U);
    EXPECT_EQ(entry.logs[0].level, "success");
    EXPECT_EQ(entry.logs[0].item, "Heat");
    EXPECT_EQ(entry.logs[0].library, "Movies");
    EXPECT_EQ(entry.logs[1].level, "notice");  // passed on unchanged for the reader to judge
    EXPECT_FALSE(entry.logs[1].item);
    EXPECT_FALSE(entry.logs[1].library);
}

TEST(LegacyJobHistory, OptionalAndUnexpectedValuesStillRead) {
    json missingServer = entryObject();
    missingServer.erase("serverName");
    json nullServer = entryObject();
    nullServer["serverName"] = nullptr;
    json noLogs = entryObject();
    noLogs["logs"] = json::array();
    // An unknown job type is kept as text rather than rejected.
    noLogs["jobType"] = "no_such_job";

    const auto entries = LegacyJobHistory::decode(json::array({missingServer, nullServer, noLogs}).dump());
    ASSERT_EQ(entries.size(), 3U);
    // A missing key and an explicit null both leave serverName unset.
    EXPECT_FALSE(entries[0].serverName);
    EXPECT_FALSE(entries[1].serverName);
    EXPECT_TRUE(entries[2].logs.empty());
    EXPECT_EQ(entries[2].jobType, "no_such_job");
    EXPECT_TRUE(LegacyJobHistory::decode("[]").empty());
}

TEST(LegacyJobHistory, NoDataUnderTheKeyIsNoHistory) {
    EXPECT_FALSE(LegacyJobHistory::read(Defaults(json::object()).get()));
    // Data under a key with a different prefix is not read, even when it is an empty array.
    EXPECT_FALSE(
        LegacyJobHistory::read(Defaults(json{{"CompoundJobQueue.completedJobHistory", json::array()}}).get()));
}

TEST(LegacyJobHistory, OneMalformedEntryMakesTheWholeHistoryUnreadable) {
    const json complete = entryObject();
    std::vector<json> broken;
    for (const auto& [key, value] : complete.items()) {
        // serverName is skipped because it is optional; every other top-level key, logs included,
        // must be present.
        if (key == "serverName") continue;
        json lacking = complete;
        lacking.erase(key);
        broken.push_back(lacking);
    }
    // Within a log entry, timestamp, level and message are required; item and library are not.
    for (const char* key : {"timestamp", "level", "message"}) {
        json lacking = complete;
        lacking["logs"][0].erase(key);
        broken.push_back(lacking);
    }
    // Each value has the wrong form: an id that is not a UUID, a time as ISO text instead of a
    // number, a number too large to be read as a time, a fractional count, an integer for a
    // boolean, and a number in the library id list.
    const std::pair<const char*, json> wrongValues[] = {{"id", "not-a-uuid"},   {"createdAt", "2024-01-01T00:00:00Z"},
                                                        {"completedAt", 1e300}, {"totalProcessed", 1.5},
                                                        {"success", 1},         {"libraryIds", {1}}};
    for (const auto& [key, value] : wrongValues) {
        json wrong = complete;
        wrong[key] = value;
        broken.push_back(wrong);
    }

    for (const json& entry : broken) {
        // A complete entry comes before each broken one, so the throw shows that a good entry does
        // not save the rest of the array.
        EXPECT_THROW((void)LegacyJobHistory::decode(json::array({complete, entry}).dump()), JobCodingError)
            << entry.dump();
    }
    // Decoding also fails on empty text, text that is not JSON, an object instead of an array, and
    // an entry lacking most fields.
    for (const char* data : {"", "{}", "not json", R"([{"id": 1}])"}) {
        EXPECT_THROW((void)LegacyJobHistory::decode(data), JobCodingError) << data;
    }
}

}  // namespace
