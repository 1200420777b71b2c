/*
 * Checks the scheduler's shared record types: the raw texts of schedule types and queue states,
 * and the JSON encoding of queues and job schedules in both date forms. It also checks the case,
 * key and message of each RecordDecodingError. Decoding is strict about letter case and JSON type,
 * tolerates null and unknown keys, and treats weekdays as a set. errorFrom catches the thrown
 * error so a test can inspect it.
 */
#include "Scheduler/JobSchedule.h"
#include "Scheduler/QueueState.h"
#include "Scheduler/RecordDecodingError.h"
#include "Scheduler/ScheduleType.h"
#include "Scheduler/TempiroQueue.h"

#include "Core/Scheduler/SchedulerTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvessa {
namespace {

using korvessa::testing::errorFrom;
using korvessa::testing::instant;
using nlohmann::json;
using DecodeCase = RecordDecodingError::Case;

// A paused, non-default queue with two server ids and two server names, at sort order 2.
TempiroQueue sampleQueue() {
    return {"7D2C3A0E-1B9F-4C61-9E55-3A1F0C2B7D11",
            "Movies",
            instant("2025-03-01T14:05:09Z"),
            2,
            false,
            QueueState::paused,
            {"machine-a", "machine-b"},
            {"Living Room", "Basement"}};
}

TEST(ScheduleTypeTest, RawTextsAreExactAndInPickerOrder) {
    const std::vector<std::string_view> expected{"now", "once", "daily", "weekly", "monthly", "interval"};
    // ASSERT stops the test before indexing if the list length ever differs.
    ASSERT_EQ(kAllScheduleTypes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(toRaw(kAllScheduleTypes[i]), expected[i]);
        EXPECT_EQ(fromRaw<ScheduleType>(expected[i]), kAllScheduleTypes[i]);
    }
    // fromRaw is case-sensitive: a capitalised text gives nullopt rather than a match.
    EXPECT_EQ(fromRaw<ScheduleType>("Daily"), std::nullopt);
    EXPECT_EQ(fromRaw<QueueState>("paused"), QueueState::paused);
    EXPECT_EQ(fromRaw<QueueState>("Running"), std::nullopt);
}

TEST(TempiroQueueTest, RoundTripsInBothDateForms) {
    // Both forms must round-trip, and only the representation of createdAt differs between them.
    for (const JSONDateForm form : {JSONDateForm::referenceSeconds, JSONDateForm::iso8601}) {
        const json encoded = sampleQueue().toJSON(form);
        // All eight fields of a queue are written, because none of them is optional.
        EXPECT_EQ(encoded.size(), 8u);
        EXPECT_EQ(encoded["state"], "paused");
        EXPECT_EQ(TempiroQueue::fromJSON(encoded, form), sampleQueue());
    }
    // Seconds since 2001-01-01T00:00:00Z in the store's JSON columns.
    EXPECT_EQ(sampleQueue().toJSON(JSONDateForm::referenceSeconds)["createdAt"].get<double>(), 762530709.0);
    // The iso8601 form writes the same moment as UTC text with a Z suffix.
    EXPECT_EQ(sampleQueue().toJSON(JSONDateForm::iso8601)["createdAt"], "2025-03-01T14:05:09Z");
}

TEST(TempiroQueueTest, DecodingFailsForAMissingStateOrOneInAnotherLetterCase) {
    json withoutState = sampleQueue().toJSON(JSONDateForm::referenceSeconds);
    withoutState.erase("state");
    const auto missing = errorFrom<RecordDecodingError>(
        [&] { (void)TempiroQueue::fromJSON(withoutState, JSONDateForm::referenceSeconds); });
    EXPECT_EQ(missing.errorCase(), DecodeCase::missingKey);
    // The message names the record and quotes the missing key.
    EXPECT_EQ(missing.message(), "Cannot read the queue: the key \"state\" is missing");

    json capitalised = sampleQueue().toJSON(JSONDateForm::referenceSeconds);
    // Wrong letter case gives unknownValue, which is distinct from missingKey.
    capitalised["state"] = "Running";
    EXPECT_EQ(errorFrom<RecordDecodingError>([&] {
                  (void)TempiroQueue::fromJSON(capitalised, JSONDateForm::referenceSeconds);
              }).errorCase(),
              DecodeCase::unknownValue);

    json wrongType = sampleQueue().toJSON(JSONDateForm::referenceSeconds);
    // A number stored as a JSON string gives wrongType, because decoding does not convert text to
    // an integer.
    wrongType["sortOrder"] = "2";
    EXPECT_EQ(errorFrom<RecordDecodingError>([&] {
                  (void)TempiroQueue::fromJSON(wrongType, JSONDateForm::referenceSeconds);
              }).errorCase(),
              DecodeCase::wrongType);
}

TEST(TempiroQueueTest, ServerOrderIsPartOfEquality) {
    TempiroQueue swapped = sampleQueue();
    // serverNames is compared as an ordered list, so swapping two entries breaks equality.
    std::swap(swapped.serverNames[0], swapped.serverNames[1]);
    EXPECT_NE(swapped, sampleQueue());
}

TEST(JobScheduleTest, EncodesOnlyTheFieldsThatArePresent) {
    const JobSchedule daily{ScheduleType::daily, {2, 0}, {}, {}, {}, {}, {}};
    const json encoded = daily.toJSON(JSONDateForm::referenceSeconds);
    // A daily schedule writes only type and time, and every field left empty produces no key.
    EXPECT_EQ(encoded, json::parse(R"({"type": "daily", "time": {"hour": 2, "minute": 0}})"));
    EXPECT_EQ(JobSchedule::fromJSON(encoded, JSONDateForm::referenceSeconds), daily);

    const JobSchedule once{ScheduleType::once, {0, 0}, {}, {}, {}, instant("2025-03-01T14:05:09.250Z"), {}};
    const json onceJSON = once.toJSON(JSONDateForm::referenceSeconds);
    // Fractional seconds survive in the seconds form: 14:05:09.250 encodes as 762530709.25, a
    // quarter second past the queue's createdAt value checked earlier.
    EXPECT_DOUBLE_EQ(onceJSON["onceDate"].get<double>(), 762530709.25);
    EXPECT_EQ(JobSchedule::fromJSON(onceJSON, JSONDateForm::referenceSeconds), once);
}

TEST(JobScheduleTest, WeekdaysAreASetAndNullOptionalsReadAsAbsent) {
    const auto decode = [](const char* text) {
        return JobSchedule::fromJSON(json::parse(text), JSONDateForm::referenceSeconds);
    };
    // The duplicate weekday 2 collapses, so [2,4,2] becomes {2,4} and equals a schedule decoded
    // from [4,2].
    const JobSchedule repeated = decode(R"({"type":"weekly","time":{"hour":9,"minute":0},"daysOfWeek":[2,4,2]})");
    EXPECT_EQ(repeated.daysOfWeek, (std::set<std::int64_t>{2, 4}));
    EXPECT_EQ(repeated, decode(R"({"type":"weekly","time":{"hour":9,"minute":0},"daysOfWeek":[4,2]})"));

    const JobSchedule nulls =
        decode(R"({"type":"daily","time":{"hour":9,"minute":0},"dayOfMonth":null,"onceDate":null,"unknown":1})");
    EXPECT_EQ(nulls, (JobSchedule{ScheduleType::daily, {9, 0}, {}, {}, {}, {}, {}}));

    // A missing required key is reported by its name.
    EXPECT_EQ(errorFrom<RecordDecodingError>([&] { (void)decode(R"({"type":"daily"})"); }).key(), "time");
    EXPECT_EQ(errorFrom<RecordDecodingError>([&] {
                  (void)decode(R"({"type":"hourly","time":{"hour":9,"minute":0}})");
              }).errorCase(),
              DecodeCase::unknownValue);
}

TEST(JobScheduleTest, ZeroDayStepDiffersFromAnAbsentOne) {
    const JobSchedule absent{ScheduleType::daily, {9, 0}, {}, {}, {}, {}, {}};
    JobSchedule zero = absent;
    // Zero is a present value, so it must not be treated the same as an absent day step.
    zero.everyNDays = 0;
    EXPECT_NE(zero, absent);
}

}  // namespace
}  // namespace korvessa
