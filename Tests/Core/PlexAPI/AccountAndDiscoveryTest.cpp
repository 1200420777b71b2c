/*
 * Drives the PlexAPI client over real HTTP against the fixture's fake account service and media
 * server. It covers reading the signed-in user, listing resources, the host check in
 * ClientFrame::addressOn, server discovery with its identity probe and HTTPS fallback, and reading
 * the server version. Error cases use failPath to force a status or body on one path, then check
 * the APIError's message or case.
 */
#include "ClientFixture.h"

#include "PlexAPI/ClientFrame.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;
using PlexAPI::PlexResource;
using PlexAPI::PlexServerVersion;

using AccountTest = ClientTest;

TEST_F(AccountTest, ReadsTheSignedInUser) {
    const PlexAPI::PlexUser user = client.getUser();
    EXPECT_EQ(user, (PlexAPI::PlexUser{1, "account-uuid", "owner", "Owner", "owner@example.com"}));
    const RecordedRequest request = onlyRequest(account);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v2/user");
    // Account calls send the frame's five headers with the account token.
    EXPECT_EQ(clientHeaders(request), frameHeaders("account-token"));
}

TEST_F(AccountTest, ARefusedUserReadCarriesTheServicesMessage) {
    const PlexAPI::Client stranger = client.withToken("wrong");
    // An unknown token makes the fake answer 401 with a JSON message, which the error carries as
    // "HTTP <status>: <message>".
    EXPECT_EQ(apiErrorOf([&] { (void)stranger.getUser(); })->message(), "HTTP 401: User could not be authenticated");

    // A body that is not JSON leaves only the bare status in the message.
    account.failPath("/api/v2/user", FakeFailure::withStatus(401, "<html>nope</html>"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getUser(); })->message(), "HTTP error: 401");
    // A JSON error entry without a message keeps the status code but has no httpMessage.
    account.failPath("/api/v2/user", FakeFailure::withStatus(503, R"({"errors":[{"code":1}]})"));
    const auto withoutMessage = apiErrorOf([&] { (void)client.getUser(); });
    EXPECT_EQ(withoutMessage->statusCode(), 503);
    EXPECT_EQ(withoutMessage->httpMessage(), std::nullopt);
    // A message that echoes the token never carries it on.
    account.failPath("/api/v2/user", FakeFailure::withStatus(401, R"({"errors":[{"message":"bad account-token"}]})"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getUser(); })->message(), "HTTP 401: bad <redacted>");

    // A 200 answer missing the user's other required fields counts as an invalid response, not as
    // an HTTP error.
    account.failPath("/api/v2/user", FakeFailure::withStatus(200, R"({"id":1,"uuid":"u"})"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getUser(); })->message(), "Invalid response from Plex server");
}

TEST_F(AccountTest, ListsTheResourcesWithRelays) {
    const std::vector<PlexResource> resources = client.getResources();
    const RecordedRequest request = onlyRequest(account);
    EXPECT_EQ(request.target, "/api/v2/resources?includeRelay=1");
    EXPECT_EQ(clientHeaders(request), frameHeaders("account-token"));
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].provides, "client,player");
    // The first demo resource is a client without an access token; the second matches the
    // fixture's server() field for field.
    EXPECT_EQ(resources[0].accessToken, std::nullopt);
    EXPECT_EQ(resources[1], server());

    account.failPath("/api/v2/resources", FakeFailure::malformedBody());
    EXPECT_EQ(apiErrorOf([&] { (void)client.getResources(); })->errorCase(), APIError::Case::invalidResponse);
    // Here the resources call reports only the status, even though the body has a message, unlike
    // the user read.
    account.failPath("/api/v2/resources", FakeFailure::withStatus(500, R"({"errors":[{"message":"down"}]})"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getResources(); })->message(), "HTTP error: 500");
}

TEST(ClientFrame, RefusesAnAddressThatLeavesTheConnectionsHost) {
    using PlexAPI::ClientFrame::addressOn;
    // addressOn joins a path and query onto the base and returns nothing when the result would
    // move off the base host. "@evil.example" would turn the host into userinfo, ":1" would change
    // the port, and ".evil.example" would extend the host name.
    EXPECT_EQ(addressOn("http://10.0.0.2:32400", "/library/sections", {{"a", "b"}}),
              "http://10.0.0.2:32400/library/sections?a=b");
    EXPECT_EQ(addressOn("http://10.0.0.2:32400", "@evil.example/identity"), std::nullopt);
    EXPECT_EQ(addressOn("http://10.0.0.2:32400", ":1/identity"), std::nullopt);
    EXPECT_EQ(addressOn("http://10.0.0.2", ".evil.example/x"), std::nullopt);
    // An explicit default port is kept exactly as written.
    EXPECT_EQ(addressOn("http://10.0.0.2:80", "/x"), "http://10.0.0.2:80/x");
}

using DiscoveryTest = ClientTest;

// Only the resource providing "server" is kept. Its plain address is probed at /identity with the
// server's own token.
TEST_F(DiscoveryTest, KeepsTheServersAndProbesTheirPlainAddresses) {
    const std::vector<PlexResource> servers = client.findServers();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0], server());
    const RecordedRequest probe = onlyRequest(media);
    EXPECT_EQ(probe.method, "GET");
    EXPECT_EQ(probe.target, "/identity");
    // The probe sends only X-Plex-Token, none of the other frame headers.
    EXPECT_EQ(clientHeaders(probe), (HttpFields{{"X-Plex-Token", "server-token"}}));
}

// Silent lists "server" among several and has no listener, so it switches to HTTPS. Secure is
// already https and keeps the flag off. Empty has no connection to probe and is kept unswitched.
// Capital's "Server" does not match, so the match is case-sensitive and it is dropped.
TEST_F(DiscoveryTest, SwitchesAServerWithoutAnswerToHttps) {
    const std::string silent = "http://127.0.0.1:" + std::to_string(closedPort());
    account.mutate([&](FakeAccount& state) {
        state.resources.push_back({.name = "Silent", .clientIdentifier = "s", .provides = "client,server",
                                   .accessToken = "t", .connections = {{silent, true}}});
        state.resources.push_back({.name = "Secure", .clientIdentifier = "h", .provides = "server",
                                   .accessToken = "t", .connections = {{"https://127.0.0.1:1", true}}});
        state.resources.push_back({.name = "Empty", .clientIdentifier = "e", .provides = "server"});
        state.resources.push_back({.name = "Capital", .clientIdentifier = "c", .provides = "Server",
                                   .connections = {{silent, true}}});
    });
    // A 500 is still an answer, so Den stays on plain http.
    media.failPath("/identity", FakeFailure::withStatus(500));
    const std::vector<PlexResource> servers = client.findServers();
    std::vector<std::pair<std::string, bool>> flags;
    for (const PlexResource& s : servers) flags.emplace_back(s.name, s.useSecureConnection);
    EXPECT_EQ(flags, (std::vector<std::pair<std::string, bool>>{
                         {"Den", false}, {"Silent", true}, {"Secure", false}, {"Empty", false}}));
    // The preferred connection keeps Silent's port and only swaps the scheme to https.
    EXPECT_EQ(servers[1].preferredConnection()->uri, "https://127.0.0.1:" + silent.substr(silent.rfind(':') + 1));
}

TEST_F(DiscoveryTest, ASlowProbeCountsAsNoAnswer) {
    // Five seconds is well past the 500 ms timeout in the fixture's ClientSettings, so the probe
    // gives up and Den is marked secure.
    media.failPath("/identity", FakeFailure::slowAnswer(std::chrono::seconds(5)));
    EXPECT_TRUE(client.findServers().at(0).useSecureConnection);
}

TEST_F(DiscoveryTest, AnAccountWithoutServersIsAnError) {
    // Removing Den leaves only the client resource.
    account.mutate([](FakeAccount& state) { std::erase_if(state.resources, [](auto& r) { return r.name == "Den"; }); });
    const auto error = apiErrorOf([&] { (void)client.findServers(); });
    EXPECT_EQ(error->errorCase(), APIError::Case::noServersFound);
    EXPECT_EQ(error->message(), "No Plex servers found for this account");
    // With a bad token the resources request fails first, so its 401 surfaces instead of
    // noServersFound.
    EXPECT_EQ(apiErrorOf([&] { (void)client.withToken("wrong").findServers(); })->message(), "HTTP error: 401");
}

TEST_F(DiscoveryTest, ReadsTheServerVersionFromAnyAnswerOfTheRightShape) {
    EXPECT_EQ(client.getServerVersion(server()), PlexServerVersion::parse("1.43.3.10828"));
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.target, "/identity");
    // The version read adds Accept: application/json to the token and nothing else.
    EXPECT_EQ(clientHeaders(request), (HttpFields{{"X-Plex-Token", "server-token"}, {"Accept", "application/json"}}));

    // The status is ignored: a 500 whose body has the right shape still yields its version.
    media.failPath("/identity", FakeFailure::withStatus(500, R"({"MediaContainer":{"version":"1.40.2"}})"));
    EXPECT_EQ(client.getServerVersion(server())->raw, "1.40.2");
    // Each body breaks the shape differently: not JSON, a top-level array, a numeric version,
    // MediaContainer as an array, or an unparseable version. All give nothing rather than an
    // error.
    for (const char* body : {"<html/>", "[1]", R"({"MediaContainer":{"version":143}})", R"({"MediaContainer":[]})",
                             R"({"MediaContainer":{"version":"beta"}})"}) {
        media.failPath("/identity", FakeFailure::withStatus(200, body));
        EXPECT_EQ(client.getServerVersion(server()), std::nullopt) << body;
    }
    // Unreachable servers and servers with no connections also give nothing instead of throwing.
    EXPECT_EQ(client.getServerVersion(unreachableServer()), std::nullopt);
    EXPECT_EQ(client.getServerVersion(withoutConnections()), std::nullopt);
}

}  // namespace
}  // namespace korvessa::testing
