/*
 * Exercises the sharing calls of PlexAPI::Client against the account fixture: listing a server's
 * shares from XML, creating managed users, setting restriction profiles, sending sharing settings,
 * sharing a server and narrowing the libraries of a share. Each test makes one client call, then
 * checks the recorded request (method, target, headers and JSON body) and the state the fixture
 * kept. It then injects failures with failPath to check which APIError case or message comes back.
 * shareWithAnn gives the library tests a known share with three sections and empties the request
 * log, so later assertions see only the call under test.
 */
#include "ClientFixture.h"

#include "PlexAPI/SharingError.h"

#include <nlohmann/json.hpp>

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;

// The client identity that the v2 account calls carry in the query string, in this exact order.
// Targets are compared as whole strings, so any reordering of the client's query items fails these
// tests.
const std::string kIdentityQuery =
    "X-Plex-Token=account-token&X-Plex-Client-Identifier=Korvessa&X-Plex-Product=Korvessa&X-Plex-Version=1.0.0"
    "&X-Plex-Platform=macOS&X-Plex-Device=OSX";

class SharingTest : public ClientTest {
protected:
    // A share of the fake server with Ann, covering the sections with keys 1, 2 and 3.
    int64_t shareWithAnn() {
        // The share starts for invited id 501 with false, meaning it does not cover all libraries.
        const int64_t id = client.shareServer(media.machineIdentifier(), 501, false);
        // The share is created with no sections; mutate writes the three library entries (id, key,
        // title, type) straight into the fixture's state, so later calls read them as the
        // server's.
        account.mutate([&](FakeAccount& state) {
            state.share(id)->libraries = {{11, 1, "Films", "movie"}, {12, 2, "Shows", "show"}, {13, 3, "Music", "artist"}};
        });
        // Clearing here means onlyRequest and requests() in the tests count only calls made after
        // setup, not the shareServer POST.
        account.clearRequests();
        return id;
    }

    // Parses the recorded body as JSON, so comparisons ignore key order and whitespace; a body
    // that isn't JSON makes parse throw.
    static nlohmann::json bodyOf(const RecordedRequest& request) { return nlohmann::json::parse(request.body); }
};

TEST_F(SharingTest, ReadsTheSharesOfAServerFromXML) {
    const int64_t id = shareWithAnn();
    const auto shares = client.getSharedServers(media.machineIdentifier());
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].id, id);
    EXPECT_EQ(shares[0].invitedId, 501);
    EXPECT_EQ(shares[0].invitedEmail, "ann@example.com");
    EXPECT_EQ(shares[0].name, "Den");
    ASSERT_EQ(shares[0].sections->size(), 3u);
    // The section key comes back as the string "2", although the fixture stored it as the number
    // 2.
    EXPECT_EQ((*shares[0].sections)[1], (PlexAPI::PlexSharedServer::SharedSection{12, "2", "Shows", "show", true}));

    const RecordedRequest request = onlyRequest(account);
    EXPECT_EQ(request.target, "/api/servers/fake-machine-1/shared_servers");
    // This XML listing sends the identity as headers, unlike the v2 calls below, which put it in
    // kIdentityQuery.
    EXPECT_EQ(clientHeaders(request), (HttpFields{{"X-Plex-Token", "account-token"},
                                                  {"X-Plex-Client-Identifier", "Korvessa"},
                                                  {"X-Plex-Product", "Korvessa"},
                                                  {"X-Plex-Version", "1.0.0"}}));
    // A body cut off in mid element still yields the one complete SharedServer: the broken tail is
    // dropped without an error.
    account.failPath("/api/servers/x/shared_servers", FakeFailure::withStatus(200, "<M><SharedServer id=\"4\"/><Shared"));
    EXPECT_EQ(client.getSharedServers("x").size(), 1u);
    // A 500 with no body gives only the generic status message.
    account.failPath("/api/servers/x/shared_servers", FakeFailure::withStatus(500));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getSharedServers("x"); })->message(), "HTTP error: 500");
}

TEST_F(SharingTest, CreatesAManagedUserWithTheIdentityInTheQuery) {
    // Only non-default settings are given; the query below still carries allowSync=1 and
    // allowTuners=2.
    const int64_t id = client.createManagedUser("Kid 2", "older_kid", {.allowSync = true, .allowTuners = 2});
    const RecordedRequest request = onlyRequest(account);
    EXPECT_EQ(request.method, "POST");
    // The space in the name becomes %20 and the brackets of sharingSettings[...] become %5B and
    // %5D. The identity items sit between the settings and restrictionProfile, so the items go out
    // in this fixed order.
    EXPECT_EQ(request.target, "/api/v2/home/users/restricted?friendlyName=Kid%202&sharingSettings%5BallowSync%5D=1"
                              "&sharingSettings%5BallowTuners%5D=2&" +
                                  kIdentityQuery + "&restrictionProfile=older_kid");
    // Everything travels in the query, so the POST has no body: only Accept is sent and
    // Content-Length is 0.
    EXPECT_EQ(clientHeaders(request), (HttpFields{{"Accept", "application/xml"}}));
    EXPECT_EQ(request.header("Content-Length"), "0");
    FakeAccount state = account.account();
    const FakeHomeUser* created = state.homeUser(id);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->title, "Kid 2");
    EXPECT_EQ(created->restrictionProfile, "older_kid");

    account.clearRequests();
    (void)client.createManagedUser("Kid 3", "", {});
    // An empty restriction profile is left out of the query entirely, and default settings still
    // send allowSync as 0.
    EXPECT_EQ(onlyRequest(account).queryValue("restrictionProfile"), std::nullopt);
    EXPECT_EQ(onlyRequest(account).queryValue("sharingSettings[allowSync]"), "0");

    // An empty friendly name makes the fixture answer 400 with a JSON errors body, which the
    // message keeps after "HTTP 400: ".
    const auto refused = apiErrorOf([&] { (void)client.createManagedUser("", std::nullopt, {}); });
    EXPECT_EQ(refused->statusCode(), 400);
    EXPECT_TRUE(refused->message().starts_with("HTTP 400: {\"errors\"")) << refused->message();
    // A 201 whose id is not a number is a success status with an unusable body, so the call fails
    // as invalidResponse instead of returning an id.
    account.failPath("/api/v2/home/users/restricted", FakeFailure::withStatus(201, R"(<User id="abc"/>)"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.createManagedUser("A", std::nullopt, {}); })->errorCase(),
              APIError::Case::invalidResponse);
}

TEST_F(SharingTest, SetsAndClearsARestrictionProfile) {
    // nullopt clears the profile: it is sent as JSON null, not left out, and the stored profile of
    // user 601 becomes empty.
    client.setRestrictionProfile(601, std::nullopt);
    const RecordedRequest request = onlyRequest(account);
    EXPECT_EQ(request.target, "/api/v2/home/users/restricted/profile?" + kIdentityQuery);
    EXPECT_EQ(clientHeaders(request), (HttpFields{{"Accept", "application/json"}, {"Content-Type", "application/json"}}));
    EXPECT_EQ(bodyOf(request), (nlohmann::json{{"userId", 601}, {"restrictionProfile", nullptr}}));
    EXPECT_EQ(account.account().homeUser(601)->restrictionProfile, std::nullopt);

    client.setRestrictionProfile(601, "teen");
    EXPECT_EQ(account.account().homeUser(601)->restrictionProfile, "teen");
    const auto missing = apiErrorOf([&] { client.setRestrictionProfile(4242, ""); });
    // For an unknown user the fixture's whole 404 JSON body is kept in the message.
    EXPECT_EQ(missing->message(), R"(HTTP 404: {"errors":[{"code":1003,"message":"User not found","status":404}]})");
}

TEST_F(SharingTest, SendsSharingSettingsWithFiltersFormDecoded) {
    // Each filter is form-decoded before it goes into the JSON body, as the expected settings
    // below show.
    client.updateSharingSettings(
        502, {.allowSync = true, .allowCameraUpload = false, .allowChannels = true, .allowSubtitleAdmin = false, .allowTuners = 3},
        {.filterMovies = "contentRating%3DG%2CPG+13", .filterTelevision = "", .filterMusic = "50%+off",
         .filterPhotos = "%FF", .filterAll = "label=kids"});
    const RecordedRequest request = onlyRequest(account);
    EXPECT_EQ(request.target, "/api/v2/sharing_settings?" + kIdentityQuery);
    // %3D and %2C become = and a comma, and + becomes a space. An empty filter goes out as null.
    // In "50%+off" the % is kept while + still decodes. "%FF" passes through unchanged, and
    // "label=kids" has nothing to decode.
    EXPECT_EQ(bodyOf(request), (nlohmann::json{{"invitedId", 502},
                                               {"settings",
                                                {{"allowSync", true},
                                                 {"allowCameraUpload", false},
                                                 {"allowChannels", true},
                                                 {"allowSubtitleAdmin", false},
                                                 {"allowTuners", 3},
                                                 {"filterMovies", "contentRating=G,PG 13"},
                                                 {"filterTelevision", nullptr},
                                                 {"filterMusic", "50% off"},
                                                 {"filterPhotos", "%FF"},
                                                 {"filterAll", "label=kids"}}}}));
    // The stored settings show that the empty television filter was kept as absent and the tuner
    // count as 3.
    const FakeSharingSettings stored = account.account().friends[1].sharingSettings;
    EXPECT_EQ(stored.allowTuners, 3);
    EXPECT_EQ(stored.filterTelevision, std::nullopt);
}

TEST_F(SharingTest, SharesAServerAndReturnsTheShareId) {
    // true asks for all libraries; the returned id is the one the fixture assigned and is used to
    // look up the stored share.
    const int64_t id = client.shareServer(media.machineIdentifier(), 501, true);
    const RecordedRequest request = onlyRequest(account);
    EXPECT_EQ(request.target, "/api/v2/shared_servers?" + kIdentityQuery);
    EXPECT_EQ(clientHeaders(request), (HttpFields{{"Content-Type", "application/json"}, {"Accept", "application/json"}}));
    EXPECT_EQ(bodyOf(request), (nlohmann::json{{"machineIdentifier", "fake-machine-1"}, {"invitedId", 501},
                                               {"allLibraries", true}}));
    EXPECT_TRUE(account.account().share(id)->allLibraries);

    // An id given as a JSON string is not accepted, so shareServer fails as invalidResponse.
    account.failPath("/api/v2/shared_servers", FakeFailure::withStatus(201, R"({"id":"12"})"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.shareServer("m", 1, false); })->errorCase(), APIError::Case::invalidResponse);
}

TEST_F(SharingTest, NarrowsAShareToTheWantedLibrariesKeepingTheEntriesItHas) {
    const int64_t id = shareWithAnn();
    // Wanted keys "2", "4", "x", "2": the duplicate "2" counts once and "x" names no section and
    // is dropped. Section 2 keeps its full existing entry (id 12, title, type), and key 4, which
    // the share lacked, goes out as a bare {"key":4}.
    client.updateSharedLibraries(id, {"2", "4", "x", "2"});
    // The update reads, then writes: a GET of the current share state, then a POST of that state
    // with only libraries and allLibraries replaced.
    const auto requests = account.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string path = "/api/v2/shared_servers/" + std::to_string(id);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, path + "?" + kIdentityQuery);
    EXPECT_EQ(clientHeaders(requests[0]), (HttpFields{{"Accept", "application/json"}}));
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].target, path + "?" + kIdentityQuery);
    const nlohmann::json sent = bodyOf(requests[1]);
    EXPECT_EQ(sent["libraries"], nlohmann::json::parse(R"([{"id":12,"key":2,"title":"Shows","type":"show"},{"key":4}])"));
    EXPECT_EQ(sent["allLibraries"], false);
    // Every other member of the state goes back as it came.
    EXPECT_EQ(sent["invited"], nlohmann::json({{"id", 501}, {"username", "ann"}}));
    // numLibraries is echoed as read (3), not recounted for the two libraries sent.
    EXPECT_EQ(sent["numLibraries"], 3);
    // The fixture now holds two entries, with the new key 4 second.
    const auto stored = account.account().share(id)->libraries;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].key, 4);
}

TEST_F(SharingTest, NeverWidensAShareUnasked) {
    const int64_t id = shareWithAnn();
    // An empty list empties the share: libraries [] with allLibraries false, never a fallback to
    // all libraries.
    client.updateSharedLibraries(id, std::vector<std::string>{});
    EXPECT_EQ(bodyOf(account.requests().back())["libraries"], nlohmann::json::array());
    EXPECT_EQ(bodyOf(account.requests().back())["allLibraries"], false);

    account.clearRequests();
    try {
        // When no key is usable (empty or not a number), SharingError is thrown before any
        // request, and its message lists the keys as given.
        client.updateSharedLibraries(id, {"", "films"});
        ADD_FAILURE() << "no error";
    } catch (const PlexAPI::SharingError& error) {
        EXPECT_EQ(error.message(),
                  "None of the library keys names a library section (\"\", \"films\"); the share was left unchanged");
    }
    EXPECT_EQ(account.requestCount(), 0u);

    // AllLibraries is the way to widen a share: it sends an empty list, and the fixture then
    // records allLibraries as true.
    client.updateSharedLibraries(id, PlexAPI::AllLibraries{});
    EXPECT_EQ(bodyOf(account.requests().back())["libraries"], nlohmann::json::array());
    EXPECT_TRUE(account.account().share(id)->allLibraries);
}

TEST_F(SharingTest, ReportsWhichStepOfTheLibraryUpdateFailed) {
    const int64_t id = shareWithAnn();
    const std::string path = "/api/v2/shared_servers/" + std::to_string(id);
    // times(1) fails only the first request to the path, the GET, which pins the failure to the
    // fetch step. A 201 with "{}" counts as a failed fetch, and the message names that step.
    account.failPath(path, FakeFailure::withStatus(201, "{}").times(1));
    EXPECT_EQ(apiErrorOf([&] { client.updateSharedLibraries(id, {"1"}); })->message(),
              "HTTP 201: Failed to fetch shared server state");
    // A 200 whose body is an array rather than an object is an unusable state and reports
    // invalidResponse.
    account.failPath(path, FakeFailure::withStatus(200, "[]").times(1));
    EXPECT_EQ(apiErrorOf([&] { client.updateSharedLibraries(id, {"1"}); })->errorCase(),
              APIError::Case::invalidResponse);
    account.clearFailures();
    // With the share gone, the fixture's real 404 for the GET also reports the fetch step.
    account.mutate([&](FakeAccount& state) { state.shares.clear(); });
    EXPECT_EQ(apiErrorOf([&] { client.updateSharedLibraries(id, {"1"}); })->message(),
              "HTTP 404: Failed to fetch shared server state");
}

TEST_F(SharingTest, ClientsAPICallsPassTransportErrorsAndHideTheTokenInMessages) {
    // The account token inside an error body is replaced by <redacted> before it reaches the
    // message.
    account.failPath("/api/v2/sharing_settings", FakeFailure::withStatus(400, "bad token account-token"));
    EXPECT_EQ(apiErrorOf([&] { client.updateSharingSettings(1, {}, {}); })->message(), "HTTP 400: bad token <redacted>");
    // A body of raw bytes that isn't readable text is reported as "no response body" instead of
    // being copied into the message.
    account.failPath("/api/v2/sharing_settings", FakeFailure::withStatus(400, "\xFF\xFE"));
    EXPECT_EQ(apiErrorOf([&] { client.updateSharingSettings(1, {}, {}); })->message(), "HTTP 400: no response body");

    // clientsRoot points at a closed local port, so the calls that go to that root cannot connect.
    PlexAPI::ServiceAddresses nowhere = account.addresses();
    nowhere.clientsRoot = "http://127.0.0.1:" + std::to_string(closedPort());
    const PlexAPI::Client offline("account-token", transport, {nowhere, std::chrono::milliseconds(500)});
    // The transport failure surfaces as TransportError itself, not wrapped in an APIError.
    EXPECT_THROW(offline.setRestrictionProfile(1, std::nullopt), TransportError);
    EXPECT_THROW(offline.updateSharedLibraries(1, {"1"}), TransportError);
}

}  // namespace
}  // namespace korvessa::testing
