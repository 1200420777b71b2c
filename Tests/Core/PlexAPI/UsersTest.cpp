/*
 * Tests the account-level user calls of the client: friends, home users, switching to a home
 * member, and fetching a member's token for one server. Each test checks the decoded result, the
 * request target and the identity headers. It then uses failPath to feed malformed or failing
 * answers and checks the APIError case or message. getServerToken chains two calls, a switch to
 * the member and a resource listing under the member's token, so its tests see two requests.
 */
#include "ClientFixture.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;

using UsersTest = ClientTest;

TEST_F(UsersTest, ListsFriendsAndReadsOne) {
    const auto friends = client.getFriends();
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].username, "ann");
    // filterMovies is returned with %2C unchanged: reading a friend does not decode filters.
    EXPECT_EQ(friends[0].sharingSettings->filterMovies, "contentRating=G%2CPG");
    EXPECT_EQ(friends[0].sharingSettings->allowTuners, 0);
    EXPECT_EQ(onlyRequest(account).target, "/api/v2/friends");
    EXPECT_EQ(clientHeaders(onlyRequest(account)), frameHeaders("account-token"));

    account.clearRequests();
    EXPECT_EQ(client.getFriend(502).email, "bob@example.com");
    EXPECT_EQ(onlyRequest(account).target, "/api/v2/friends/502");
    EXPECT_EQ(apiErrorOf([&] { (void)client.getFriend(9); })->message(), "HTTP error: 404");

    // One entry without an id makes the whole list invalid.
    account.failPath("/api/v2/friends", FakeFailure::withStatus(200, R"([{"id":1},{"username":"no id"}])"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getFriends(); })->errorCase(), APIError::Case::invalidResponse);
}

TEST_F(UsersTest, ReadsTheHomeInEitherShape) {
    const auto members = client.getHomeUsers();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].restrictionProfile, "little_kid");
    EXPECT_EQ(onlyRequest(account).target, "/api/v2/home/users");

    // The home listing may be an object with users, an empty object, or a bare array; a plain
    // number or a user without an id is invalidResponse. A nullopt count marks the answers
    // expected to fail.
    const std::vector<std::pair<std::string, std::optional<std::size_t>>> answers = {
        {R"({"users":[]})", 0}, {"{}", 0}, {R"([{"id":4,"uuid":"x"}])", 1}, {"3", std::nullopt},
        {R"({"users":[{"uuid":"no id"}]})", std::nullopt},
    };
    for (const auto& [body, count] : answers) {
        account.failPath("/api/v2/home/users", FakeFailure::withStatus(200, body));
        if (count) {
            EXPECT_EQ(client.getHomeUsers().size(), *count) << body;
        } else {
            EXPECT_EQ(apiErrorOf([&] { (void)client.getHomeUsers(); })->errorCase(), APIError::Case::invalidResponse)
                << body;
        }
    }
}

TEST_F(UsersTest, SwitchesToAHomeMember) {
    // The returned value is the member's token from the answer, and the POST has an empty body.
    EXPECT_EQ(client.switchHomeUser("kid-uuid"), "kid-account-token");
    const RecordedRequest request = onlyRequest(account);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v2/home/users/kid-uuid/switch");
    EXPECT_EQ(clientHeaders(request), frameHeaders("account-token"));
    EXPECT_EQ(request.body, "");

    // The uuid is percent-encoded as one path segment, so the slashes reach the server as %2F and
    // the unknown path gives 404.
    EXPECT_EQ(apiErrorOf([&] { (void)client.switchHomeUser("x/../../user"); })->message(), "HTTP error: 404");
    EXPECT_EQ(account.requests().back().target, "/api/v2/home/users/x%2F..%2F..%2Fuser/switch");
    // A 200 without authToken is invalidResponse.
    account.failPath("/api/v2/home/users/kid-uuid/switch", FakeFailure::withStatus(200, "{}"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.switchHomeUser("kid-uuid"); })->errorCase(),
              APIError::Case::invalidResponse);
    // A 403 is an error even when its body holds a token, and the body stays out of the message.
    account.failPath("/api/v2/home/users/kid-uuid/switch", FakeFailure::withStatus(403, R"({"authToken":"x"})"));
    const auto refused = apiErrorOf([&] { (void)client.switchHomeUser("kid-uuid"); });
    EXPECT_EQ(refused->message(), "HTTP error: 403");
}

TEST_F(UsersTest, FindsAHomeMembersTokenForOneServer) {
    // Stores a token for the media server under home user 601.
    account.mutate([&](FakeAccount& state) { state.homeUser(601)->serverTokens[media.machineIdentifier()] = "kid-den"; });
    EXPECT_EQ(client.getServerToken("kid-uuid", media.machineIdentifier()), "kid-den");
    // Two requests: the switch, then the resource listing sent with the token the switch returned.
    const auto requests = account.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/api/v2/resources?includeRelay=1");
    EXPECT_EQ(requests[1].header("X-Plex-Token"), "kid-account-token");

    // No resource for that machine gives a 401 APIError with this fixed message.
    const auto missing = apiErrorOf([&] { (void)client.getServerToken("kid-uuid", "another-machine"); });
    EXPECT_EQ(missing->statusCode(), 401);
    EXPECT_EQ(missing->message(), "HTTP 401: Could not get PMS token for managed user");
}

TEST_F(UsersTest, TheFirstMatchingServerDecidesAboutTheToken) {
    // Three resources share clientIdentifier m: a player with a token, a server with none, and a
    // later server with token "late". The first entry providing server decides, so it has no token
    // and the call fails with 401 instead of using "late".
    const std::string entry = R"({"name":"Den","device":"PC","clientIdentifier":"m","owned":false,"connections":[],)";
    account.failPath("/api/v2/resources",
                     FakeFailure::withStatus(200, "[" + entry + R"("provides":"player","accessToken":"p"},)" + entry +
                                                      R"("provides":"client,server"},)" + entry +
                                                      R"("provides":"server","accessToken":"late"}])"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getServerToken("kid-uuid", "m"); })->statusCode(), 401);
}

}  // namespace
}  // namespace korvessa::testing
