/*
 * Checks the JSON form of a scheduled job. The tests cover which keys are written, how absent
 * optional fields read back from a missing or null key, and that the job round-trips in both date
 * forms. They also cover which inputs make decoding throw RecordDecodingError. One factory builds
 * the same daily export job each time, so every test can compare against a fresh copy.
 */
#include "Scheduler/RecordDecodingError.h"
#include "Scheduler/ScheduledJob.h"

#include "Core/Scheduler/SchedulerTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvessa {
namespace {

using korvessa::testing::instant;
using nlohmann::json;

// The three nullopt fields are absent optionals, which the first test expects to be left out of
// the encoding.
ScheduledJob nightlyExport() {
    LibraryJobConfiguration configuration;
    configuration.serverName = "Living Room";
    configuration.serverMachineId = "machine-a";
    configuration.selectedLibraryIds = {"1", "2"};
    return {"5B1D0C2A-7E3F-4A69-B8C4-0D2E1F3A4B5C",
            "Q1",
            "Nightly export",
            true,
            JobType::exportLibrary,
            configuration,
            std::nullopt,
            JobSchedule{ScheduleType::daily, {2, 0}, {}, {}, {}, {}, {}},
            instant("2025-03-01T14:05:09Z"),
            instant("2025-03-02T14:05:09Z"),
            std::nullopt,
            std::nullopt};
}

TEST(ScheduledJobTest, AbsentOptionalsAreLeftOutAndReadBackFromMissingOrNull) {
    const json encoded = nightlyExport().toJSON(JSONDateForm::referenceSeconds);
    // With three optionals absent the job encodes nine keys, so a new encoded field changes this
    // count.
    EXPECT_EQ(encoded.size(), 9u);
    EXPECT_FALSE(encoded.contains("serverId") || encoded.contains("lastRunAt") || encoded.contains("nextRunAt"));
    // The job type is written as its snake_case raw text.
    EXPECT_EQ(encoded["jobType"], "export_library");
    EXPECT_EQ(ScheduledJob::fromJSON(encoded, JSONDateForm::referenceSeconds), nightlyExport());

    // Explicit nulls must decode the same as missing keys, and re-encoding must drop them again.
    json withNulls = encoded;
    withNulls["serverId"] = nullptr;
    withNulls["lastRunAt"] = nullptr;
    withNulls["nextRunAt"] = nullptr;
    const ScheduledJob decoded = ScheduledJob::fromJSON(withNulls, JSONDateForm::referenceSeconds);
    EXPECT_EQ(decoded, nightlyExport());
    EXPECT_EQ(decoded.toJSON(JSONDateForm::referenceSeconds), encoded);
}

TEST(ScheduledJobTest, FullJobRoundTripsInTheBackupsDateForm) {
    ScheduledJob job = nightlyExport();
    job.serverId = "machine-a";
    job.lastRunAt = instant("2025-03-02T02:10:00Z");
    job.nextRunAt = instant("2025-03-03T02:00:00Z");
    // In the iso8601 form, used for backups, dates come out as UTC text with a Z suffix.
    const json encoded = job.toJSON(JSONDateForm::iso8601);
    EXPECT_EQ(encoded["nextRunAt"], "2025-03-03T02:00:00Z");
    EXPECT_EQ(ScheduledJob::fromJSON(encoded, JSONDateForm::iso8601), job);
}

TEST(ScheduledJobTest, UnknownJobTypeOrMissingKeyFailsAndUpdateTimeCountsForEquality) {
    json unknownType = nightlyExport().toJSON(JSONDateForm::referenceSeconds);
    // The camelCase enumerator name is rejected, because only the exact raw text decodes.
    unknownType["jobType"] = "exportLibrary";
    EXPECT_THROW((void)ScheduledJob::fromJSON(unknownType, JSONDateForm::referenceSeconds), RecordDecodingError);
    json withoutSchedule = nightlyExport().toJSON(JSONDateForm::referenceSeconds);
    // Removing a required key such as schedule also throws rather than leaving the schedule empty.
    withoutSchedule.erase("schedule");
    EXPECT_THROW((void)ScheduledJob::fromJSON(withoutSchedule, JSONDateForm::referenceSeconds), RecordDecodingError);

    ScheduledJob touched = nightlyExport();
    // Equality includes updatedAt, so one second's difference makes two jobs unequal.
    touched.updatedAt += std::chrono::seconds(1);
    EXPECT_NE(touched, nightlyExport());
}

}  // namespace
}  // namespace korvessa
