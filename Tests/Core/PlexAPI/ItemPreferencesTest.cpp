/*
 * Covers how preference updates reach the server and how HTTP 400 refusals are handled with a
 * metadata refresh followed by retries. Non-empty values go out in one PUT. When that write is
 * refused, the -1 values are split off and retried after a refresh. The fixture's waits vector
 * records each pause the client asks for, so the retry schedule is checked exactly, and printedBy
 * captures the progress lines the client prints.
 */
#include "LibraryClientFixture.h"

#include "Support/StandardOutputCapture.h"

namespace korvessa::testing {
namespace {

using namespace std::chrono_literals;
using PlexAPI::APIError;
using PlexAPI::PreferenceUpdateResult;
using ItemPreferencesTest = LibraryClientTest;
using Waits = std::vector<std::chrono::milliseconds>;

// Sets how many default-reset writes the fake refuses on item 101 before it accepts one.
void refuseDefaultResets(FakeMediaServer& media, int times) {
    media.mutate([times](FakeMediaLibrary& library) { library.items.find("101")->refusedDefaultResets = times; });
}

// What `call` printed on standard output; the capture ends before anything is checked, since the
// test framework reports on standard output as well.
std::string printedBy(const std::function<void()>& call) {
    const StandardOutputCapture output;
    call();
    return output.text();
}

std::string preference(const FakeMediaServer& media, const std::string& id) {
    const FakeMediaLibrary library = media.library();
    for (const FakeSetting& setting : library.items.find("101")->preferences) {
        if (setting.id == id) return setting.value;
    }
    return "<none>";
}

// An empty value is dropped from the write instead of being sent, and the result lists nothing
// unapplied.
TEST_F(ItemPreferencesTest, WritesNonEmptyPreferencesAtOnce) {
    PreferenceUpdateResult result;
    const std::string output = printedBy([&] {
        result = api.updateItemPreferences(server(), "101", {{"languageOverride", "de"}, {"useOriginalTitle", ""}});
    });
    EXPECT_EQ(result, PreferenceUpdateResult{});
    EXPECT_EQ(requestLines(), std::vector<std::string>{"PUT /library/metadata/101/prefs?languageOverride=de"});
    EXPECT_EQ(preference(media, "languageOverride"), "de");
    EXPECT_EQ(output, "");

    // A map whose values are all empty succeeds even without a connection, while any non-empty
    // value needs one.
    EXPECT_EQ(api.updateItemPreferences(withoutConnections(), "1", {{"a", ""}}), PreferenceUpdateResult{});
    EXPECT_EQ(apiErrorOf([&] {
                  (void)api.updateItemPreferences(withoutConnections(), "1", {{"a", "1"}});
              })->errorCase(),
              APIError::Case::serverConnectionFailed);
}

// Statuses other than 400 fail after one request with no refresh or retry.
TEST_F(ItemPreferencesTest, AnyOtherRefusalThan400FailsAtOnce) {
    media.failPath("/library/metadata/101/prefs", FakeFailure::withStatus(500));
    EXPECT_EQ(apiErrorOf([&] {
                  (void)api.updateItemPreferences(server(), "101", {{"languageOverride", "de"}});
              })->message(),
              "HTTP 500: preferences update failed");
    EXPECT_EQ(media.requestCount(), 1u);
    // A transport failure escapes as TransportError, not as APIError.
    EXPECT_THROW((void)api.updateItemPreferences(unreachableServer(), "1", {{"a", "1"}}), TransportError);
}

// Trace with one refusal: the combined PUT is refused, and the non-default part is resent alone.
// The item is then refreshed, and after one 5 s wait the reset succeeds on retry 1, giving an
// empty unapplied list with the flag set.
TEST_F(ItemPreferencesTest, RefusedDefaultResetsHealAfterARefresh) {
    refuseDefaultResets(media, 1);
    PreferenceUpdateResult result;
    const std::string output = printedBy([&] {
        result = api.updateItemPreferences(server(), "101", {{"languageOverride", "fr"}, {"useOriginalTitle", "-1"}});
    });
    EXPECT_EQ(result, (PreferenceUpdateResult{{}, true}));
    EXPECT_EQ(output,
              "    Self-healing: Default preference reset failed (HTTP 400), attempting metadata refresh...\n"
              "    Self-healing: Retry attempt 1/3 for default resets...\n"
              "    Self-healing: Succeeded on attempt 1\n");
    EXPECT_EQ(requestLines(), (std::vector<std::string>{
                                  "PUT /library/metadata/101/prefs?languageOverride=fr&useOriginalTitle=-1",
                                  "PUT /library/metadata/101/prefs?languageOverride=fr",
                                  "PUT /library/metadata/101/refresh",
                                  "PUT /library/metadata/101/prefs?useOriginalTitle=-1",
                              }));
    EXPECT_EQ(*waits, Waits{5s});
    EXPECT_EQ(preference(media, "languageOverride"), "fr");
}

// Four refusals outlast the three retries. The waits grow to 5, 5 and 10 seconds, and the
// still-refused key comes back as unapplied.
TEST_F(ItemPreferencesTest, DefaultResetsThatKeepFailingAreReportedUnapplied) {
    refuseDefaultResets(media, 4);
    PreferenceUpdateResult result;
    const std::string output = printedBy([&] {
        result = api.updateItemPreferences(server(), "101", {{"languageOverride", "fr"}, {"useOriginalTitle", "-1"}});
    });
    EXPECT_EQ(result, (PreferenceUpdateResult{{"useOriginalTitle"}, true}));
    EXPECT_EQ(*waits, (Waits{5s, 5s, 10s}));
    EXPECT_TRUE(
        output.ends_with("    Self-healing: Retry attempt 3/3 for default resets...\n"
                         "    Self-healing: Failed after 3 attempts (useOriginalTitle)\n"))
        << output;
}

// When every preference is a reset, the first write is the reset itself and the message says
// All-default. Two refusals end on retry 2 after two 5 s waits.
TEST_F(ItemPreferencesTest, OnlyDefaultResetsHealTheSameWay) {
    refuseDefaultResets(media, 2);
    PreferenceUpdateResult result;
    const std::string output = printedBy([&] {
        result = api.updateItemPreferences(server(), "101", {{"useOriginalTitle", "-1"}});
    });
    EXPECT_EQ(result, (PreferenceUpdateResult{{}, true}));
    EXPECT_TRUE(output.starts_with(
        "    Self-healing: All-default preference reset failed (HTTP 400), attempting metadata refresh...\n"));
    EXPECT_TRUE(output.ends_with("    Self-healing: Succeeded on attempt 2\n")) << output;
    EXPECT_EQ(*waits, (Waits{5s, 5s}));
}

// The path refuses any write twice, so the whole set is retried after the refresh rather than a
// split-off part. The empty value is still left out.
TEST_F(ItemPreferencesTest, RefusedSettingsAreRetriedWhole) {
    media.failPath("/library/metadata/101/prefs", FakeFailure::withStatus(400).times(2));
    PreferenceUpdateResult result;
    const std::string output = printedBy([&] {
        result = api.updateItemPreferences(server(), "101", {{"languageOverride", "it"}, {"useOriginalTitle", ""}});
    });
    EXPECT_EQ(result, (PreferenceUpdateResult{{}, true}));
    EXPECT_EQ(output,
              "    Self-healing: Advanced settings failed (HTTP 400), attempting metadata refresh...\n"
              "    Self-healing: Retry attempt 1/3...\n"
              "    Self-healing: Succeeded on attempt 1\n");
    EXPECT_EQ(preference(media, "languageOverride"), "it");

    // A preference the item does not have is refused every time; the nested run's error ends it.
    media.clearRequests();
    waits->clear();
    EXPECT_EQ(apiErrorOf([&] {
                  (void)api.updateItemPreferences(server(), "101", {{"noSuchPreference", "1"}});
              })->message(),
              "HTTP 400: preferences update failed");
    // One wait and one refresh show that the error surfaces on the first retry instead of running
    // all three.
    EXPECT_EQ(*waits, Waits{5s});
    EXPECT_EQ(media.requestsTo("/library/metadata/101/refresh").size(), 1u);
}

}  // namespace
}  // namespace korvessa::testing
