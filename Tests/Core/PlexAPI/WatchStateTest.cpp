/*
 * Checks how the client marks an item watched and sets a playback offset, using the fixture's fake
 * media library, which records each request and the watch state it leaves behind. Each test drives
 * the client once or twice, then inspects the one recorded request's method, target and client
 * headers, or the library's watch map keyed by token.
 */
#include "ClientFixture.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;

using WatchStateTest = ClientTest;

// Builds the exact header list the client should send; the comparison is of an ordered list, so a
// test adding a user id must append it after these four.
HttpFields watchHeaders(const std::string& token) {
    return {{"X-Plex-Token", token},
            {"X-Plex-Client-Identifier", "Korvessa"},
            {"X-Plex-Product", "Korvessa"},
            {"X-Plex-Version", "1.0.0"}};
}

TEST_F(WatchStateTest, MarksAnItemWatchedForTheUserWhoseTokenIsGiven) {
    media.acceptToken("kid-den");
    // An explicit user token wins over the server's own token: the watch is recorded under
    // "kid-den" and nothing is stored under "server-token".
    client.markWatched(server(), "101", "kid-den", std::nullopt);
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/:/scrobble?key=101&identifier=com.plexapp.plugins.library");
    EXPECT_EQ(clientHeaders(request), watchHeaders("kid-den"));
    const FakeMediaLibrary library = media.library();
    EXPECT_TRUE(library.watchState.at("kid-den").at("101").watched);
    EXPECT_FALSE(library.watchState.contains("server-token"));
}

TEST_F(WatchStateTest, SetsTheOffsetAsGivenWithTheUserIdWhenGiven) {
    // A zero offset is still sent as time=0, and user id 7 adds an X-Plex-User-ID header after the
    // standard four.
    client.setViewOffset(server(), "102", 0, std::nullopt, 7);
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.target, "/:/progress?key=102&time=0&identifier=com.plexapp.plugins.library");
    HttpFields expected = watchHeaders("server-token");
    expected.emplace_back("X-Plex-User-ID", "7");
    EXPECT_EQ(clientHeaders(request), expected);

    // With no token given, the offset is stored under the server's access token, and a large
    // offset is kept unchanged.
    client.setViewOffset(server(), "102", 5'400'123, std::nullopt, std::nullopt);
    EXPECT_EQ(media.library().watchState.at("server-token").at("102").viewOffset, 5'400'123);
}

TEST_F(WatchStateTest, FallsBackToTheAccountTokenAndAcceptsOnly200) {
    media.acceptToken("account-token");
    PlexAPI::PlexResource shared = server();
    // With the server's access token removed, the client falls back to the account token.
    shared.accessToken.reset();
    client.markWatched(shared, "1&key=2", std::nullopt, std::nullopt);
    EXPECT_EQ(onlyRequest(media).header("X-Plex-Token"), "account-token");
    // The key is percent-encoded, so "1&key=2" cannot add a second key parameter to the query.
    EXPECT_EQ(onlyRequest(media).target, "/:/scrobble?key=1%26key%3D2&identifier=com.plexapp.plugins.library");

    // Only status 200 counts as success; 201 and 204 come back as an APIError carrying that code.
    for (const int status : {201, 204}) {
        media.failPath("/:/scrobble", FakeFailure::withStatus(status));
        EXPECT_EQ(apiErrorOf([&] { client.markWatched(server(), "101", std::nullopt, std::nullopt); })->statusCode(),
                  status);
    }
}

TEST_F(WatchStateTest, PassesTransportErrorsOn) {
    EXPECT_THROW(client.markWatched(unreachableServer(), "1", std::nullopt, std::nullopt), TransportError);
    EXPECT_THROW(client.setViewOffset(unreachableServer(), "1", 1, std::nullopt, std::nullopt), TransportError);
    // A server with no connections is reported as an APIError of case serverConnectionFailed, not
    // as a TransportError.
    EXPECT_EQ(apiErrorOf([&] { client.markWatched(withoutConnections(), "1", std::nullopt, std::nullopt); })
                  ->errorCase(),
              APIError::Case::serverConnectionFailed);
}

}  // namespace
}  // namespace korvessa::testing
