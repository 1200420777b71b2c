#include "LibraryClientFixture.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;
using PlaylistsTest = LibraryClientTest;

TEST_F(PlaylistsTest, ListsPlaylistsAndTheirItems) {
    const std::vector<PlexAPI::PlexPlaylist> playlists = api.getPlaylists(server());
    EXPECT_EQ(onlyRequest(media).target, "/playlists");
    ASSERT_EQ(playlists.size(), 3u);
    EXPECT_EQ(playlists[0].title, "Road Trip");
    EXPECT_EQ(playlists[0].playlistType, "audio");
    EXPECT_EQ(playlists[0].leafCount, 3);
    EXPECT_EQ(playlists[2].smart, true);

    const std::vector<PlexAPI::PlaylistMediaItem> items = api.getPlaylistItems(server(), "600");
    EXPECT_EQ(media.requests().back().target, "/playlists/600/items");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].grandparentTitle, "Nina Simone");
    EXPECT_EQ(items[0].filePath(), "/media/music/Miles Davis/Kind of Blue/1 So What.flac");
    EXPECT_TRUE(api.getPlaylistItems(server(), "602").empty());
}

TEST_F(PlaylistsTest, EmptyListingsNeedNoMetadata) {
    for (const std::string body :
         {R"({"MediaContainer":{"size":0}})", R"({"MediaContainer":{}})", R"({"MediaContainer":{"Metadata":null}})"}) {
        media.failPath("/playlists", FakeFailure::withStatus(200, body));
        media.failPath("/playlists/600/items", FakeFailure::withStatus(200, body));
        EXPECT_TRUE(api.getPlaylists(server()).empty()) << body;
        EXPECT_TRUE(api.getPlaylistItems(server(), "600").empty()) << body;
    }
}

TEST_F(PlaylistsTest, AListingThatDoesNotDecodeSaysWhy) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","title":"A"},{"ratingKey":"2"}]}})",
         "HTTP 0: Missing key: title"},
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":1,"title":"A"}]}})",
         "HTTP 0: Type mismatch for text at MediaContainer.Metadata[0].ratingKey"},
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","title":null}]}})",
         "HTTP 0: Value not found for text at MediaContainer.Metadata[0].title"},
        {R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","title":"A","leafCount":"3"}]}})",
         "HTTP 0: Type mismatch for integer at MediaContainer.Metadata[0].leafCount"},
        {"<html>", "HTTP 0: Data corrupted at "},
    };
    for (const auto& [body, message] : cases) {
        media.failPath("/playlists", FakeFailure::withStatus(200, body));
        const auto error = apiErrorOf([&] { (void)api.getPlaylists(server()); });
        EXPECT_EQ(error->statusCode(), 0);
        EXPECT_EQ(error->message(), message) << body;
    }
    media.failPath("/playlists/600/items",
                   FakeFailure::withStatus(
                       200, R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/1","type":"track"}]}})"));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getPlaylistItems(server(), "600"); })->errorCase(),
              APIError::Case::invalidResponse);
    media.failPath("/playlists", FakeFailure::withStatus(204));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getPlaylists(server()); })->message(), "HTTP error: 204");
}

TEST_F(PlaylistsTest, ChangesAPlaylistsTitleAndSummary) {
    api.updatePlaylist(server(), "601", std::nullopt, "Fridays & Saturdays");
    EXPECT_EQ(onlyRequest(media).target, "/library/metadata/601?summary.value=Fridays%20%26%20Saturdays");
    api.updatePlaylist(server(), "601", "Film Night", std::nullopt);
    EXPECT_EQ(api.getPlaylists(server())[1].title, "Film Night");
    EXPECT_EQ(api.getPlaylists(server())[1].summary, "Fridays & Saturdays");

    media.clearRequests();
    api.updatePlaylist(server(), "601", std::nullopt, std::nullopt);
    EXPECT_EQ(media.requestCount(), 0u);
    media.failPath("/library/metadata/601", FakeFailure::withStatus(500));
    EXPECT_EQ(apiErrorOf([&] { api.updatePlaylist(server(), "601", "X", std::nullopt); })->message(),
              "HTTP error: 500");
}

TEST_F(PlaylistsTest, CreatesAnEmptyPlaylistAndAddsItemsOneByOne) {
    const std::string key = api.createPlaylist(server(), "Long Drive & Café", "audio", "For the motorway");
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target,
              "/playlists?type=audio&title=Long%20Drive%20%26%20Caf%C3%A9&smart=0&uri=&summary=For%20the%20motorway");

    EXPECT_EQ(api.addItemsToPlaylist(server(), key, {"311", "999", "361"}), 2);
    const std::vector<RecordedRequest> adds = media.requestsTo("/playlists/" + key + "/items");
    ASSERT_EQ(adds.size(), 3u);
    EXPECT_EQ(adds[0].method, "PUT");
    EXPECT_EQ(adds[0].queryValue("uri"), "server://fake-machine-1/com.plexapp.plugins.library/library/metadata/311");
    const auto items = api.getPlaylistItems(server(), key);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].title, "Mood Indigo");

    media.clearRequests();
    EXPECT_EQ(api.addItemsToPlaylist(withoutConnections(), key, {}), 0);
    EXPECT_EQ(api.addItemsToPlaylist(server(), key, {"..", "311/../1"}), 0);
    EXPECT_EQ(media.requestCount(), 1u);  // ".." is never sent; the other stays inside the item address
    EXPECT_EQ(api.addItemsToPlaylist(unreachableServer(), key, {"311"}), 0);
    EXPECT_EQ(apiErrorOf([&] { (void)api.addItemsToPlaylist(withoutConnections(), key, {"311"}); })->errorCase(),
              APIError::Case::serverConnectionFailed);
}

TEST_F(PlaylistsTest, CreationNeedsTheNewRatingKey) {
    media.failPath(
        "/playlists",
        FakeFailure::withStatus(201, R"({"MediaContainer":{"Metadata":[{"ratingKey":"77"},{"ratingKey":"78"}]}})"));
    EXPECT_EQ(api.createPlaylist(server(), "A", "video", std::nullopt), "77");
    EXPECT_EQ(media.requests().back().target, "/playlists?type=video&title=A&smart=0&uri=");
    media.failPath("/playlists", FakeFailure::withStatus(200, R"({"MediaContainer":{"Metadata":[]}})"));
    EXPECT_EQ(apiErrorOf([&] { (void)api.createPlaylist(server(), "A", "video", std::nullopt); })->errorCase(),
              APIError::Case::invalidResponse);
    media.clearFailures();
    EXPECT_EQ(apiErrorOf([&] { (void)api.createPlaylist(server(), "", "video", std::nullopt); })->message(),
              "HTTP error: 400");
}

}  // namespace
}  // namespace korvessa::testing
