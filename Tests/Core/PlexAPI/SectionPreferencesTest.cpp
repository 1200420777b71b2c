/*
 * Tests the library section calls of the client against the fake media server `media` from
 * ClientTest. The calls read and write section preferences, create a section and delete one. Each
 * test checks the recorded method, target, token headers and body, and the state the fake keeps.
 * failPath swaps in a canned status and body, and apiErrorOf captures the APIError a call throws.
 * Strict decoding, rejected statuses and missing connections are mapped to distinct error cases or
 * messages.
 */
#include "ClientFixture.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;

using SectionPreferencesTest = ClientTest;

TEST_F(SectionPreferencesTest, WritesPreferencesAndReadsThemBack) {
    // The fake's section "1" starts with three settings, the third being enableCinemaTrailers.
    const auto before = client.getLibraryPreferences(server(), "1");
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[2].id, "enableCinemaTrailers");
    EXPECT_EQ(before[2].defaultValue, "true");
    EXPECT_EQ(before[2].value, "false");
    EXPECT_EQ(onlyRequest(media).target, "/library/sections/1/prefs");

    media.clearRequests();
    // Each preference becomes a query parameter on a PUT to the prefs path. The fake stores the
    // write, so the read that follows returns "true".
    client.setLibraryPreferences(server(), "1", {{"enableCinemaTrailers", "true"}, {"includeInGlobal", "false"}});
    const RecordedRequest write = onlyRequest(media);
    EXPECT_EQ(write.method, "PUT");
    EXPECT_EQ(write.target, "/library/sections/1/prefs?enableCinemaTrailers=true&includeInGlobal=false");
    EXPECT_EQ(clientHeaders(write), frameHeaders("server-token"));
    EXPECT_EQ(client.getLibraryPreferences(server(), "1")[2].value, "true");
}

TEST_F(SectionPreferencesTest, ReadsStrictly) {
    // A 200 body with no Setting list reads as an empty list rather than an error.
    media.failPath("/library/sections/1/prefs", FakeFailure::withStatus(200, R"({"MediaContainer":{"size":0}})"));
    EXPECT_TRUE(client.getLibraryPreferences(server(), "1").empty());
    // A Boolean value fails strict decoding, which surfaces as invalidResponse.
    media.failPath("/library/sections/1/prefs", FakeFailure::withStatus(200, R"({"MediaContainer":{"Setting":[
        {"id":"a","label":"A","type":"bool","value":true}]}})"));
    EXPECT_EQ(apiErrorOf([&] { (void)client.getLibraryPreferences(server(), "1"); })->errorCase(),
              APIError::Case::invalidResponse);
    EXPECT_EQ(apiErrorOf([&] { (void)client.getLibraryPreferences(server(), "9"); })->message(), "HTTP error: 404");
}

TEST_F(SectionPreferencesTest, AnEmptyWriteSendsNothing) {
    // An empty write sends no request, yet it still resolves the server first. A server without
    // connections therefore throws serverConnectionFailed.
    client.setLibraryPreferences(server(), "1", {});
    EXPECT_EQ(media.requestCount(), 0u);
    EXPECT_EQ(apiErrorOf([&] { client.setLibraryPreferences(withoutConnections(), "1", {}); })->errorCase(),
              APIError::Case::serverConnectionFailed);
}

TEST_F(SectionPreferencesTest, CreatesASectionWithItsFoldersAndPreferences) {
    // All values are percent-encoded: spaces as %20, '/' as %2F, '&' as %26. Each folder is sent
    // as its own "location" parameter, and each preference as prefs[key].
    // metadataAgentProviderGroupId=1 appears here and the body is empty.
    client.createLibrary(server(), "New Films", "movie", "tv.plex.agents.movie", "Plex Movie", "en-US",
                         {"/media/a", "/media/b & c", "/media/d"}, std::map<std::string, std::string>{{"enableCinemaTrailers", "0"}});
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target,
              "/library/sections?name=New%20Films&type=movie&agent=tv.plex.agents.movie&scanner=Plex%20Movie"
              "&language=en-US&metadataAgentProviderGroupId=1&location=%2Fmedia%2Fa&location=%2Fmedia%2Fb%20%26%20c"
              "&location=%2Fmedia%2Fd&prefs%5BenableCinemaTrailers%5D=0");
    EXPECT_EQ(clientHeaders(request), frameHeaders("server-token"));
    EXPECT_EQ(request.body, "");
    const auto created = media.library().sections.back();
    EXPECT_EQ(created.title, "New Films");
    EXPECT_EQ(created.locations, (std::vector<std::string>{"/media/a", "/media/b & c", "/media/d"}));
}

// The provider group is sent only when both the type is movie and the agent is
// tv.plex.agents.movie. An empty folder list sends no location parameter.
TEST_F(SectionPreferencesTest, NamesTheProviderGroupOnlyForTheMovieAgent) {
    client.createLibrary(server(), "TV", "show", "tv.plex.agents.movie", "Plex TV Series", "en-US", {}, std::nullopt);
    client.createLibrary(server(), "Old", "movie", "com.plexapp.agents.imdb", "Plex Movie", "en-US", {}, std::nullopt);
    for (const RecordedRequest& request : media.requests()) {
        EXPECT_EQ(request.queryValue("metadataAgentProviderGroupId"), std::nullopt);
        EXPECT_EQ(request.queryValue("location"), std::nullopt);
    }
}

// Creation accepts 201 but rejects 204. Deletion rejects 204 as well, and deleting a removed
// section gives 404.
TEST_F(SectionPreferencesTest, CreationAccepts201AndDeletionOnly200) {
    media.failPath("/library/sections", FakeFailure::withStatus(201));
    client.createLibrary(server(), "A", "movie", "x", "y", "en", {}, std::nullopt);
    media.failPath("/library/sections", FakeFailure::withStatus(204));
    EXPECT_EQ(apiErrorOf([&] { client.createLibrary(server(), "A", "movie", "x", "y", "en", {}, std::nullopt); })
                  ->message(),
              "HTTP error: 204");

    client.deleteLibrarySection(server(), "2");
    EXPECT_EQ(media.requests().back().method, "DELETE");
    EXPECT_EQ(media.requests().back().target, "/library/sections/2");
    EXPECT_EQ(media.library().section("2"), nullptr);
    EXPECT_EQ(apiErrorOf([&] { client.deleteLibrarySection(server(), "2"); })->message(), "HTTP error: 404");
    media.failPath("/library/sections/3", FakeFailure::withStatus(204));
    EXPECT_EQ(apiErrorOf([&] { client.deleteLibrarySection(server(), "3"); })->message(), "HTTP error: 204");
}

}  // namespace
}  // namespace korvessa::testing
