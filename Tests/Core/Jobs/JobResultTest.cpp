/*
 * Checks that a job result turns into a JSON object and back without loss, and that reading
 * rejects any missing or mistyped value by throwing JobCodingError. Each test starts from
 * sampleResult, writes it with toJSON, then changes a copy of that object before handing it to
 * fromJSON.
 */
#include "Jobs/JobResult.h"

#include "Foundation/ISO8601.h"
#include "Jobs/JobCodingError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::JobCodingError;
using korvessa::JobResult;
using nlohmann::json;

// Builds a failed result whose counts agree (4 processed = 3 successes + 1 error) and whose error
// and warning lists each hold one entry, so every key, nested error keys included, has a value
// worth checking.
JobResult sampleResult() {
    const auto start = *korvessa::parseISO8601("2026-01-05T09:30:00Z");
    const auto end = *korvessa::parseISO8601("2026-01-05T09:31:15Z");
    return {.success = false,
            .summary = "Exported 3, 1 failed",
            .totalProcessed = 4,
            .successCount = 3,
            .skippedCount = 0,
            .warningCount = 1,
            .errorCount = 1,
            .startTime = start,
            .endTime = end,
            .errors = {{"Alien (1979)", "Sidecar could not be written", end}},
            .warnings = {"Poster missing"}};
}

TEST(JobResult, JSONRoundTripsWithEveryMemberAsAKey) {
    const JobResult result = sampleResult();
    const json object = result.toJSON();
    // Eleven keys means each member is written as its own top-level key, with none left out.
    EXPECT_EQ(object.size(), 11U);
    EXPECT_EQ(object["startTime"], "2026-01-05T09:30:00Z");
    // Times are written as ISO 8601 text in UTC, including the timestamp inside each error record.
    EXPECT_EQ(object["errors"][0]["timestamp"], "2026-01-05T09:31:15Z");
    EXPECT_EQ(JobResult::fromJSON(object), result);
}

TEST(JobResult, ReadingFailsWhenAnyKeyIsMissing) {
    const json complete = sampleResult().toJSON();
    for (const auto& [key, value] : complete.items()) {
        // A fresh copy per key, so exactly one key is missing in each attempt; streaming the key
        // names the failing case.
        json lacking = complete;
        lacking.erase(key);
        EXPECT_THROW((void)JobResult::fromJSON(lacking), JobCodingError) << key;
    }
    for (const char* key : {"item", "message", "timestamp"}) {
        json lacking = complete;
        lacking["errors"][0].erase(key);
        EXPECT_THROW((void)JobResult::fromJSON(lacking), JobCodingError) << key;
    }
}

TEST(JobResult, ReadingFailsOnMalformedValues) {
    const json complete = sampleResult().toJSON();
    // Each pair replaces one value with the wrong kind: text for a boolean, a fraction for a
    // count, unparsable time text, a number where warning text belongs, and null for the error
    // list.
    const std::pair<const char*, json> cases[] = {{"success", "true"},
                                                  {"totalProcessed", 4.5},
                                                  {"startTime", "yesterday"},
                                                  {"warnings", {1}},
                                                  {"errors", json()}};
    for (const auto& [key, value] : cases) {
        json malformed = complete;
        malformed[key] = value;
        EXPECT_THROW((void)JobResult::fromJSON(malformed), JobCodingError) << key;
    }
}

}  // namespace
