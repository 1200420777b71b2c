/*
 * Tests the client's butler calls against the fake media server: listing task status, logging of a
 * status that fails to decode, writing the schedule and reading it back, capturing, disabling and
 * restoring task preferences, the status rule for preference writes, and starting a task by name.
 */
#include "ClientFixture.h"

#include "PlexAPI/JSONError.h"

#include "Support/StandardOutputCapture.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;
using PlexAPI::ButlerSchedule;

using ButlerTest = ClientTest;

TEST_F(ButlerTest, ListsTheTasks) {
    const std::vector<PlexAPI::ButlerTaskStatus> tasks = client.getButlerStatus(server());
    ASSERT_EQ(tasks.size(), 6u);
    EXPECT_EQ(tasks[0], (PlexAPI::ButlerTaskStatus{"BackupDatabase", 3, false, true}));
    EXPECT_EQ(tasks[4].enabled, false);
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.target, "/butler");
    EXPECT_EQ(clientHeaders(request), frameHeaders("server-token"));

    // A ButlerTasks object with no task list decodes to an empty list rather than an error.
    media.failPath("/butler", FakeFailure::withStatus(200, R"({"ButlerTasks":{}})"));
    EXPECT_TRUE(client.getButlerStatus(server()).empty());
    media.failPath("/butler", FakeFailure::withStatus(403));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getButlerStatus(server()); })->message(), "HTTP error: 403");
}

TEST_F(ButlerTest, AStatusThatDoesNotDecodeIsShownAndThrownAsItIs) {
    // The 2100 x's push the body past the 2000-byte cut in the log, so the trailing UTF-8 "é"
    // falls outside what is printed.
    const std::string body = R"({"tasks":")" + std::string(2100, 'x') + "\xC3\xA9\"}";
    media.failPath("/butler", FakeFailure::withStatus(200, body));
    const StandardOutputCapture output;
    EXPECT_THROW((void)client.getButlerStatus(server()), PlexAPI::JSONError);
    EXPECT_EQ(output.text(), "PlexAPI: Butler status decode failed. Raw JSON: " + body.substr(0, 2000) + "\n");

    // A body that is not valid UTF-8 still throws JSONError but prints nothing.
    media.failPath("/butler", FakeFailure::withStatus(200, "\xFF\xFE not text"));
    const StandardOutputCapture quiet;
    EXPECT_THROW((void)client.getButlerStatus(server()), PlexAPI::JSONError);
    EXPECT_EQ(quiet.text(), "");
}

TEST_F(ButlerTest, WritesAndReadsBackTheWindow) {
    EXPECT_EQ(client.getButlerSchedule(server()), (ButlerSchedule{2, 5}));
    media.clearRequests();
    // A window that crosses midnight (23 to 6) is sent as is, start before end in the query.
    client.setButlerSchedule(server(), 23, 6);
    const RecordedRequest write = onlyRequest(media);
    EXPECT_EQ(write.method, "PUT");
    EXPECT_EQ(write.target, "/:/prefs?ButlerStartHour=23&ButlerEndHour=6");
    EXPECT_EQ(clientHeaders(write), frameHeaders("server-token"));
    EXPECT_EQ(client.getButlerSchedule(server()), (ButlerSchedule{23, 6}));

    // A prefs body without the hour settings reads as no schedule.
    media.failPath("/:/prefs", FakeFailure::withStatus(200, R"({"MediaContainer":{"Setting":[]}})"));
    EXPECT_EQ(client.getButlerSchedule(server()), std::nullopt);
}

TEST_F(ButlerTest, TheTwoPreferenceReadersJudgeARefusalDifferently) {
    // On the same 401, the schedule read throws the HTTP error while the preferences read reports
    // an invalid response.
    media.failPath("/:/prefs", FakeFailure::withStatus(401));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getButlerSchedule(server()); })->message(), "HTTP error: 401");
    EXPECT_EQ(apiErrorOf([&] { (void)client.getButlerPreferences(server()); })->message(),
              "Invalid response from Plex server");
    // A malformed body is no schedule for one reader and invalidResponse for the other.
    media.failPath("/:/prefs", FakeFailure::malformedBody());
    EXPECT_EQ(client.getButlerSchedule(server()), std::nullopt);
    EXPECT_EQ(apiErrorOf([&] { (void)client.getButlerPreferences(server()); })->errorCase(),
              APIError::Case::invalidResponse);
}

TEST_F(ButlerTest, SwitchesEveryTaskOffAndRestoresWhatWasCaptured) {
    const PlexAPI::ButlerPreferences captured = client.getButlerPreferences(server());
    EXPECT_EQ(captured.startHour, 2);
    EXPECT_EQ(captured.endHour, 5);
    // The demo server lists nine task ids, all on.
    EXPECT_EQ(captured.taskPreferences.size(), 9u);
    EXPECT_TRUE(std::all_of(captured.taskPreferences.begin(), captured.taskPreferences.end(),
                            [](const auto& entry) { return entry.second; }));

    media.clearRequests();
    client.disableAllButlerTasks(server());
    HttpFields expected;
    // Disabling sends one request with every task id, in the order of butlerTaskPreferenceIds, set
    // to "0".
    for (const std::string_view id : PlexAPI::butlerTaskPreferenceIds) expected.emplace_back(id, "0");
    EXPECT_EQ(onlyRequest(media).queryItems, expected);
    const auto off = client.getButlerPreferences(server()).taskPreferences;
    EXPECT_TRUE(std::none_of(off.begin(), off.end(), [](const auto& entry) { return entry.second; }));

    std::map<std::string, bool> restored = captured.taskPreferences;
    restored["ButlerTaskDeepMediaAnalysis"] = false;
    media.clearRequests();
    client.restoreButlerPreferences(server(), 1, 4, restored);
    // 11 query items are the two hours plus the nine tasks, with a false task written as "0".
    EXPECT_EQ(onlyRequest(media).queryItems.size(), 11u);
    EXPECT_EQ(onlyRequest(media).queryValue("ButlerTaskDeepMediaAnalysis"), "0");
    EXPECT_EQ(client.getButlerPreferences(server()), (PlexAPI::ButlerPreferences{1, 4, restored}));
}

TEST_F(ButlerTest, ServerPreferenceWritesAcceptOnly200) {
    // 202 counts as failure for preference writes; only 200 passes.
    media.failPath("/:/prefs", FakeFailure::withStatus(202));
    EXPECT_EQ(apiErrorOf([&] { client.setServerPreferences(server(), {{"FriendlyName", "Den & Co"}}); })->message(),
              "HTTP error: 202");
    // The space and the ampersand in the value are percent-encoded, so "& Co" cannot start a new
    // query item.
    EXPECT_EQ(media.requests().back().target, "/:/prefs?FriendlyName=Den%20%26%20Co");
    EXPECT_EQ(apiErrorOf([&] { client.disableAllButlerTasks(server()); })->message(), "HTTP error: 202");
}

TEST_F(ButlerTest, StartsATaskByItsServerName) {
    client.runButlerTask(server(), "BackupDatabase");
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/butler/BackupDatabase");
    EXPECT_EQ(media.library().upkeepLog.back(), "butler BackupDatabase");

    // Starting a task accepts 202 but rejects 204.
    media.failPath("/butler/OptimizeDatabaseTask", FakeFailure::withStatus(202));
    client.runButlerTask(server(), "OptimizeDatabaseTask");
    media.failPath("/butler/OptimizeDatabaseTask", FakeFailure::withStatus(204));
    EXPECT_EQ(apiErrorOf([&] { client.runButlerTask(server(), "OptimizeDatabaseTask"); })->message(), "HTTP error: 204");
    // The slash is encoded as %2F, so the name stays one path segment, and the fake answers 404
    // for a task it does not know.
    EXPECT_EQ(apiErrorOf([&] { client.runButlerTask(server(), "../optimize"); })->message(), "HTTP error: 404");
    EXPECT_EQ(media.requests().back().target, "/butler/..%2Foptimize");
}

}  // namespace
}  // namespace korvessa::testing
