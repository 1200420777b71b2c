/*
 * Checks the client's item-level writes (summary update, metadata refresh, collection reordering
 * and item preferences) against the fake media server. Each test looks at both the request sent
 * and the fake's library state afterwards. A test first drives a success path, then uses failPath
 * to make the fake answer with chosen statuses, and uses apiErrorOf to capture the APIError that
 * is thrown. updateSummary, refreshMetadata and moveCollectionItem throw on refusal, while
 * putItemPreferences returns the status code instead.
 */
#include "ClientFixture.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;

using ItemUpkeepTest = ClientTest;

TEST_F(ItemUpkeepTest, WritesASummaryAndRefusesEveryOtherStatusThan200) {
    client.updateSummary(server(), "101", "Cats & dogs = friends", "1");
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.method, "PUT");
    // Reserved characters of the summary are percent-encoded, with spaces as %20 rather than +,
    // '&' as %26 and '=' as %3D, so the text cannot split the query into extra parameters; the
    // lock argument "1" becomes summary.locked=1.
    EXPECT_EQ(request.target, "/library/metadata/101?summary.value=Cats%20%26%20dogs%20%3D%20friends&summary.locked=1");
    EXPECT_EQ(clientHeaders(request), frameHeaders("server-token"));
    EXPECT_EQ(media.library().items.find("101")->texts.at("summary"), "Cats & dogs = friends");
    EXPECT_TRUE(media.library().items.find("101")->lockedFields.contains("summary"));

    // A refused summary is a failed write, not a success.
    for (const int status : {400, 414, 500}) {
        // Each iteration replaces the staged status for this path, so every refused status gets
        // its own request and its own error message.
        media.failPath("/library/metadata/101", FakeFailure::withStatus(status));
        const auto refused = apiErrorOf([&] { client.updateSummary(server(), "101", "", std::nullopt); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message(), "HTTP error: " + std::to_string(status));
    }
    // Without a lock value the summary.locked parameter is left out, and an empty text still sends
    // the summary.value key with nothing after it.
    EXPECT_EQ(media.requests().back().target, "/library/metadata/101?summary.value=");
    // The refused writes changed nothing, so the summary from the first successful call is still
    // stored.
    EXPECT_EQ(media.library().items.find("101")->texts.at("summary"), "Cats & dogs = friends");
    // A server that gives no answer at all yields networkError, a different case from the status
    // refusals above.
    EXPECT_EQ(apiErrorOf([&] { client.updateSummary(unreachableServer(), "1", "", std::nullopt); })->errorCase(),
              APIError::Case::networkError);
}

TEST_F(ItemUpkeepTest, RefreshesAnItemsMetadata) {
    client.refreshMetadata(server(), "101");
    EXPECT_EQ(onlyRequest(media).method, "PUT");
    EXPECT_EQ(onlyRequest(media).target, "/library/metadata/101/refresh");
    // The fake logs each upkeep action it performs, so this proves the refresh was carried out and
    // not only that a request arrived.
    EXPECT_EQ(media.library().upkeepLog.back(), "refreshMetadata 101");
    media.failPath("/library/metadata/101/refresh", FakeFailure::withStatus(404));
    EXPECT_EQ(apiErrorOf([&] { client.refreshMetadata(server(), "101"); })->message(), "HTTP error: 404");
}

TEST_F(ItemUpkeepTest, MovesACollectionItem) {
    client.moveCollectionItem(server(), "500", "102", std::nullopt);
    EXPECT_EQ(onlyRequest(media).target, "/library/collections/500/items/102/move");
    // Without an after key, 102 is moved to the front of collection 500; the next call with
    // after=101 places it behind 101.
    EXPECT_EQ(media.library().items.find("500")->members, (std::vector<std::string>{"102", "101"}));
    client.moveCollectionItem(server(), "500", "102", "101");
    EXPECT_EQ(media.requests().back().target, "/library/collections/500/items/102/move?after=101");
    EXPECT_EQ(media.library().items.find("500")->members, (std::vector<std::string>{"101", "102"}));

    // Moving an item that is not a member fails with the invalid-response message rather than an
    // HTTP status message.
    const auto refused = apiErrorOf([&] { client.moveCollectionItem(server(), "500", "999", std::nullopt); });
    EXPECT_EQ(refused->message(), "Invalid response from Plex server");
    // Here a transport failure escapes as TransportError instead of being turned into an APIError
    // with networkError as updateSummary does.
    EXPECT_THROW(client.moveCollectionItem(unreachableServer(), "1", "2", std::nullopt), TransportError);
}

TEST_F(ItemUpkeepTest, PutsItemPreferencesAndReportsTheStatus) {
    // This call takes a base address and a token directly instead of a server resource, and it
    // reports the status rather than throwing on refusal.
    EXPECT_EQ(client.putItemPreferences(media.baseURL(), "101", {{"languageOverride", "de fr"}, {"useOriginalTitle", "1"}},
                                        "server-token"),
              200);
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.method, "PUT");
    // Preferences travel in the query in the given order, with spaces encoded as %20, and the body
    // stays empty.
    EXPECT_EQ(request.target, "/library/metadata/101/prefs?languageOverride=de%20fr&useOriginalTitle=1");
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(clientHeaders(request), frameHeaders("server-token"));
    EXPECT_EQ(media.library().items.find("101")->preferences.at(0).value, "de fr");

    for (const int status : {400, 500}) {
        media.failPath("/library/metadata/101/prefs", FakeFailure::withStatus(status));
        EXPECT_EQ(client.putItemPreferences(media.baseURL(), "101", {{"useOriginalTitle", "0"}}, "server-token"),
                  status);
    }
    // Clearing the staged failures makes the following 401 come from the fake rejecting the wrong
    // token.
    media.clearFailures();
    EXPECT_EQ(client.putItemPreferences(media.baseURL(), "101", {{"useOriginalTitle", "0"}}, "wrong"), 401);
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort());
    // A refused connection to a closed local port throws TransportError, while an address that
    // cannot be parsed fails before sending with serverConnectionFailed.
    EXPECT_THROW((void)client.putItemPreferences(closed, "1", {{"A", "1"}}, "t"), TransportError);
    EXPECT_EQ(apiErrorOf([&] { (void)client.putItemPreferences("not an address", "1", {}, "t"); })->errorCase(),
              APIError::Case::serverConnectionFailed);
}

}  // namespace
}  // namespace korvessa::testing
