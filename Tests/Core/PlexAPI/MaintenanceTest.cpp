/*
 * Checks the library maintenance calls of PlexAPI::Client against the fake media server using one
 * table, kUpkeepCalls. The table pairs each call with the method, the exact target and the fake
 * log entry it must produce. The first two tests loop over it, clearing recorded requests or
 * failures between entries so each check sees only its own traffic. The remaining tests cover
 * token choice, the encoding of outside keys, unusable addresses and a transport failure.
 */
#include "ClientFixture.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;
using PlexAPI::Client;
using PlexAPI::PlexResource;

// One maintenance call together with everything it must produce; name only labels the failure
// output.
struct UpkeepCall {
    const char* name;
    std::function<void(const Client&, const PlexResource&)> call;
    const char* method;
    const char* target;  // path and query exactly as sent
    const char* logged;  // what the fake server recorded doing
};

// A refresh and a scan without a folder send the same kind of request. Only the scan of a folder
// adds path, with every reserved character percent-encoded.
const std::vector<UpkeepCall> kUpkeepCalls = {
    {"refresh", [](const Client& c, const PlexResource& s) { c.refreshLibrary(s, "1", false); }, "GET",
     "/library/sections/1/refresh", "refresh 1"},
    {"forced refresh", [](const Client& c, const PlexResource& s) { c.refreshLibrary(s, "1", true); }, "GET",
     "/library/sections/1/refresh?force=1", "refresh 1 force"},
    {"scan", [](const Client& c, const PlexResource& s) { c.scanLibraryPath(s, "2", std::nullopt); }, "GET",
     "/library/sections/2/refresh", "refresh 2"},
    {"scan of a folder",
     [](const Client& c, const PlexResource& s) { c.scanLibraryPath(s, "1", "/media/films/Alien (1979) [x]&y"); },
     "GET", "/library/sections/1/refresh?path=%2Fmedia%2Ffilms%2FAlien%20%281979%29%20%5Bx%5D%26y",
     "scan 1 /media/films/Alien (1979) [x]&y"},
    {"delete previews", [](const Client& c, const PlexResource& s) { c.deleteLibraryIndexes(s, "3"); }, "DELETE",
     "/library/sections/3/indexes", "deleteIndexes 3"},
    {"empty trash", [](const Client& c, const PlexResource& s) { c.emptyTrash(s, "1"); }, "PUT",
     "/library/sections/1/emptyTrash", "emptyTrash 1"},
    {"clean bundles", [](const Client& c, const PlexResource& s) { c.cleanBundles(s); }, "PUT",
     "/library/clean/bundles", "cleanBundles"},
    {"optimize", [](const Client& c, const PlexResource& s) { c.optimizeDatabase(s); }, "PUT", "/library/optimize",
     "optimize"},
};

using MaintenanceTest = ClientTest;

TEST_F(MaintenanceTest, SendsEachUpkeepRequestWithTheTokenInTheHeaderOnly) {
    for (const UpkeepCall& upkeep : kUpkeepCalls) {
        // Clearing first lets onlyRequest demand exactly one request per call.
        media.clearRequests();
        upkeep.call(client, server());
        const RecordedRequest request = onlyRequest(media);
        EXPECT_EQ(request.method, upkeep.method) << upkeep.name;
        EXPECT_EQ(request.target, upkeep.target) << upkeep.name;
        EXPECT_EQ(clientHeaders(request), frameHeaders("server-token")) << upkeep.name;
        // The token travels in the headers only, never in the query or the body.
        EXPECT_EQ(request.body, "") << upkeep.name;
        EXPECT_EQ(media.library().upkeepLog.back(), upkeep.logged) << upkeep.name;
    }
}

TEST_F(MaintenanceTest, AcceptsStatus200Only) {
    // Other 2xx statuses count as refusals too: 201, 202 and 204 fail with httpError just like 401
    // and 500.
    for (const int status : {201, 202, 204, 401, 500}) {
        for (const UpkeepCall& upkeep : kUpkeepCalls) {
            const std::string_view target = upkeep.target;
            // The failure is staged on the target without its query, so query-carrying targets
            // such as the forced refresh are refused too; the staged body never reaches the
            // message.
            media.failPath(std::string(target.substr(0, target.find('?'))), FakeFailure::withStatus(status, "ignored"));
            const auto error = apiErrorOf([&] { upkeep.call(client, server()); });
            ASSERT_TRUE(error.has_value()) << upkeep.name << " " << status;
            EXPECT_EQ(error->errorCase(), APIError::Case::httpError);
            EXPECT_EQ(error->message(), "HTTP error: " + std::to_string(status)) << upkeep.name;
        }
        media.clearFailures();
    }
    // An unknown section gives the fake's own 404 with no staged failure.
    EXPECT_EQ(apiErrorOf([&] { client.emptyTrash(server(), "99"); })->message(), "HTTP error: 404");
}

TEST_F(MaintenanceTest, UsesTheAccountTokenForAServerWithoutItsOwn) {
    media.acceptToken("account-token");
    PlexResource shared = server();
    // Without its own access token the server is addressed with the account token.
    shared.accessToken.reset();
    client.optimizeDatabase(shared);
    EXPECT_EQ(onlyRequest(media).header("X-Plex-Token"), "account-token");
}

TEST_F(MaintenanceTest, KeysFromOutsideStayOneSegmentOfTheAddress) {
    // Slashes, '?', '=' and '#' in the key are percent-encoded, so the whole key stays one segment
    // and the fake performs no upkeep.
    EXPECT_EQ(apiErrorOf([&] { client.emptyTrash(server(), "1/../../optimize?x=1#"); })->message(), "HTTP error: 404");
    EXPECT_EQ(onlyRequest(media).target, "/library/sections/1%2F..%2F..%2Foptimize%3Fx%3D1%23/emptyTrash");
    EXPECT_TRUE(media.library().upkeepLog.empty());

    media.clearRequests();
    // A key of exactly ".." is refused before anything is sent.
    EXPECT_EQ(apiErrorOf([&] { client.emptyTrash(server(), ".."); })->errorCase(),
              APIError::Case::serverConnectionFailed);
    EXPECT_EQ(media.requestCount(), 0u);
}

TEST_F(MaintenanceTest, FailsWithoutSendingWhenTheServerHasNoUsableAddress) {
    PlexResource oddAddress = server();
    // A file: address counts as unusable just like having no connections, and in neither case is a
    // request sent.
    oddAddress.connections = {{"file:///etc/passwd", true, std::nullopt}};
    for (const PlexResource& target : {withoutConnections(), oddAddress}) {
        const auto error = apiErrorOf([&] { client.cleanBundles(target); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->errorCase(), APIError::Case::serverConnectionFailed);
        EXPECT_EQ(error->message(), "Failed to connect to Plex server");
    }
    EXPECT_EQ(media.requestCount(), 0u);
}

TEST_F(MaintenanceTest, ATransferWithoutAnswerIsANetworkError) {
    const auto error = apiErrorOf([&] { client.optimizeDatabase(unreachableServer()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorCase(), APIError::Case::networkError);
    // Only the fixed prefix of the message is checked, because the transport detail that follows
    // it varies.
    EXPECT_TRUE(error->message().starts_with("Network error: ")) << error->message();
}

}  // namespace
}  // namespace korvessa::testing
