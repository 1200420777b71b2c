/*
 * Tests the two readers of a server preferences body. readButlerSchedule needs both
 * ButlerStartHour and ButlerEndHour to read as integers, else it gives nothing.
 * readButlerPreferences falls back per value to a 2 to 5 window and every task on, and gives
 * nothing only when the body lacks the Setting list.
 */
#include "PlexAPI/ButlerPreferences.h"

#include <gtest/gtest.h>

namespace {

using korvessa::PlexAPI::ButlerPreferences;
using korvessa::PlexAPI::ButlerSchedule;
using korvessa::PlexAPI::butlerTaskPreferenceIds;
using korvessa::PlexAPI::readButlerPreferences;
using korvessa::PlexAPI::readButlerSchedule;

// Wraps setting objects in the MediaContainer.Setting array that the readers expect.
std::string prefs(const std::string& settings) {
    return R"({"MediaContainer":{"Setting":[)" + settings + "]}}";
}

TEST(ButlerSchedule, NeedsBothHoursAsIntegers) {
    // Integers, digit strings and a leading "+" are accepted, true reads as 1 and 2.0 as 2. A
    // leading space, an empty string, a missing end hour, a non-object entry such as 7, or a body
    // of the wrong shape gives nothing. An entry without an id is skipped.
    const std::vector<std::pair<std::string, std::optional<ButlerSchedule>>> cases = {
        {prefs(R"({"id":"ButlerStartHour","value":2},{"id":"ButlerEndHour","value":"5"},{"id":"x"})"),
         ButlerSchedule{2, 5}},
        {prefs(R"({"id":"ButlerStartHour","value":true},{"id":"ButlerEndHour","value":"+6"})"), ButlerSchedule{1, 6}},
        {prefs(R"({"id":"ButlerStartHour","value":2})"), std::nullopt},
        {prefs(R"({"id":"ButlerStartHour","value":2},{"id":"ButlerEndHour","value":" 5"})"), std::nullopt},
        {prefs(R"({"id":"ButlerStartHour","value":2},{"id":"ButlerEndHour","value":""})"), std::nullopt},
        // A later setting of the same id replaces the earlier one, even with nothing usable.
        {prefs(R"({"id":"ButlerStartHour","value":2},{"id":"ButlerEndHour","value":5},
                  {"id":"ButlerEndHour","value":"x"})"),
         std::nullopt},
        {prefs(R"({"value":3},{"id":"ButlerStartHour","value":2.0},{"id":"ButlerEndHour","value":5})"),
         ButlerSchedule{2, 5}},
        {prefs(""), std::nullopt},
        {prefs(R"({"id":"ButlerStartHour","value":2},{"id":"ButlerEndHour","value":5},7)"), std::nullopt},
        {"<html/>", std::nullopt},
        {"[]", std::nullopt},
        {R"({"MediaContainer":{"Setting":{}}})", std::nullopt},
    };
    // Streaming the body labels which case failed.
    for (const auto& [body, schedule] : cases) EXPECT_EQ(readButlerSchedule(body), schedule) << body;
}

TEST(ButlerPreferences, DefaultsToTwoToFiveWithEveryTaskOn) {
    std::map<std::string, bool> allOn;
    for (const std::string_view id : butlerTaskPreferenceIds) allOn.emplace(id, true);
    // An empty Setting list gives the full default: 2 to 5 with every id in
    // butlerTaskPreferenceIds switched on.
    EXPECT_EQ(readButlerPreferences(prefs("")), (ButlerPreferences{2, 5, allOn}));

    // "23" is taken while "soon" falls back to 5 on its own. Tasks are switched off by false, "0"
    // or 0, but "off" and a missing value leave them on. The unknown id SomethingElse adds no
    // entry.
    const auto read = readButlerPreferences(prefs(R"(
        {"id":"ButlerStartHour","value":"23"},{"id":"ButlerEndHour","value":"soon"},
        {"id":"ButlerTaskBackupDatabase","value":false},{"id":"ButlerTaskCleanOldBundles","value":"0"},
        {"id":"ButlerTaskOptimizeDatabase","value":0},{"id":"ButlerTaskDeepMediaAnalysis","value":true},
        {"id":"ButlerTaskRefreshLocalMedia","value":"off"},{"id":"ButlerTaskUpgradeMediaAnalysis"},
        {"id":"SomethingElse","value":"0"})"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->startHour, 23);
    EXPECT_EQ(read->endHour, 5);
    std::map<std::string, bool> expected = allOn;
    expected["ButlerTaskBackupDatabase"] = false;
    expected["ButlerTaskCleanOldBundles"] = false;
    expected["ButlerTaskOptimizeDatabase"] = false;
    EXPECT_EQ(read->taskPreferences, expected);

    EXPECT_EQ(readButlerPreferences("not json"), std::nullopt);
    // A MediaContainer with no Setting key gives nothing, unlike an empty Setting list.
    EXPECT_EQ(readButlerPreferences(R"({"MediaContainer":{}})"), std::nullopt);
}

}  // namespace
