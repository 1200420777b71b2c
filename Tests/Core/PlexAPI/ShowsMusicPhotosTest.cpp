/*
 * Runs the library client's show, music and photo calls against the media fixture's items, and
 * checks both the decoded results and the exact requests sent. Shows and artists are walked
 * through the /children and /allLeaves listings of a ratingKey. Artist albums merge the children
 * listing with a section query, and photos are gathered album by album from paged section
 * listings. Failures injected with failPath show how HTTP errors, malformed containers and
 * unusable album keys surface as APIError cases.
 */
#include "LibraryClientFixture.h"

#include "Support/FakeMediaItems.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;
using ShowsMusicPhotosTest = LibraryClientTest;

// Collects item titles in order, so a whole listing is compared in one assertion; Item needs only
// a title member.
template <typename Item>
std::vector<std::string> titles(const std::vector<Item>& items) {
    std::vector<std::string> names;
    for (const Item& item : items) names.push_back(item.title);
    return names;
}

TEST_F(ShowsMusicPhotosTest, WalksAShowSeasonBySeason) {
    // The seasons of a show come from its /children listing; Specials comes first, with index 0.
    const std::vector<PlexAPI::PlexSeason> seasons = api.getSeasons(server(), "250");
    EXPECT_EQ(onlyRequest(media).target, "/library/metadata/250/children");
    ASSERT_EQ(seasons.size(), 2u);
    EXPECT_EQ(seasons[0].title, "Specials");
    EXPECT_EQ(seasons[0].index, 0);

    const auto episodes = api.getEpisodes(server(), "201");
    EXPECT_EQ(titles(episodes), (std::vector<std::string>{"Arrival", "The Long Night", "Thaw"}));
    EXPECT_EQ(episodes[1].parentIndex, 1);
    EXPECT_EQ(episodes[1].grandparentTitle, "Northern Lights");
    EXPECT_EQ(episodes[1].filePaths(),
              std::vector<std::string>{"/media/shows/Northern Lights/Season 1/Northern Lights - S01E02.mkv"});
    // /allLeaves returns every episode of show 200 across its seasons in one request: the three of
    // season 201, then two more.
    const auto all = api.getAllEpisodes(server(), "200");
    EXPECT_EQ(media.requests().back().target, "/library/metadata/200/allLeaves");
    EXPECT_EQ(titles(all), (std::vector<std::string>{"Arrival", "The Long Night", "Thaw", "Return", "Aurora"}));

    // A container without Metadata is an empty result, but a body lacking MediaContainer is
    // invalidResponse.
    media.failPath("/library/metadata/250/children", FakeFailure::withStatus(200, R"({"MediaContainer":{"size":0}})"));
    EXPECT_TRUE(api.getSeasons(server(), "250").empty());
    media.failPath("/library/metadata/250/children", FakeFailure::withStatus(200, R"({"size":0})"));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getSeasons(server(), "250"); })->errorCase(), APIError::Case::invalidResponse);
}

TEST_F(ShowsMusicPhotosTest, WalksAnArtistsAlbumsAndTracks) {
    EXPECT_EQ(titles(api.getAlbums(server(), "300")), (std::vector<std::string>{"Kind of Blue", "Sketches of Spain"}));
    EXPECT_EQ(onlyRequest(media).target, "/library/metadata/300/children");
    const auto tracks = api.getTracks(server(), "310");
    EXPECT_EQ(titles(tracks), (std::vector<std::string>{"So What", "Freddie Freeloader", "Blue in Green"}));
    EXPECT_EQ(tracks[0].moodNames(), std::vector<std::string>{"Cool"});
    EXPECT_EQ(tracks[0].filePaths(), std::vector<std::string>{"/media/music/Miles Davis/Kind of Blue/1 So What.flac"});
    EXPECT_EQ(api.getAllTracks(server(), "300").size(), 5u);
    EXPECT_EQ(media.requests().back().target, "/library/metadata/300/allLeaves");

    media.failPath("/library/metadata/310/children", FakeFailure::withStatus(401));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getTracks(server(), "310"); })->message(), "HTTP error: 401");
    // One track whose index is a string makes the whole list invalid, not just that item.
    media.failPath("/library/metadata/310/children", FakeFailure::withStatus(200, R"({"MediaContainer":{"Metadata":[
        {"ratingKey":"1","key":"/1","type":"track","title":"T","index":"1"}]}})"));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getTracks(server(), "310"); })->errorCase(), APIError::Case::invalidResponse);
}

TEST_F(ShowsMusicPhotosTest, ArtistAlbumsAddThoseOnlyTheSectionListingNames) {
    // The children listing here holds only album 320. Its entries keep their own data and come
    // first, and the section listing adds only the album the children listing lacks.
    media.failPath("/library/metadata/300/children",
                   FakeFailure::withStatus(200, R"json({"MediaContainer":{"Metadata":[{"ratingKey":"320","key":"/k",
                       "type":"album","title":"Sketches of Spain (children copy)"}]}})json"));
    const auto albums = api.getArtistAlbums(server(), "3", "300");
    EXPECT_EQ(titles(albums), (std::vector<std::string>{"Sketches of Spain (children copy)", "Kind of Blue"}));
    // The children request goes first, then the section query filtered by artist.id.
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /library/metadata/300/children",
                                                        "GET /library/sections/3/all?type=9&artist.id=300"}));
    // The token travels in the header only.
    for (const RecordedRequest& request : media.requests()) {
        EXPECT_EQ(request.queryValue("X-Plex-Token"), std::nullopt);
        EXPECT_EQ(request.header("X-Plex-Token"), "server-token");
    }

    // A failed listing never passes for an artist without albums.
    media.failPath("/library/metadata/300/children", FakeFailure::withStatus(500));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getArtistAlbums(server(), "3", "300"); })->message(), "HTTP error: 500");
    media.clearFailures();
    // A failure of the second request, the section query, is reported too, not hidden behind the
    // children result.
    media.failPath("/library/sections/3/all", FakeFailure::withStatus(404));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getArtistAlbums(server(), "3", "300"); })->message(), "HTTP error: 404");
    // With no connection to try, the call fails as serverConnectionFailed.
    EXPECT_EQ(apiErrorOf([&] { (void)api.getArtistAlbums(withoutConnections(), "3", "300"); })->errorCase(),
              APIError::Case::serverConnectionFailed);
}

TEST_F(ShowsMusicPhotosTest, ListsEveryPhotoOfASectionAlbumByAlbum) {
    // Start 0 and size 100 go out as X-Plex-Container-Start and X-Plex-Container-Size, with size
    // first in the query.
    const PlexAPI::PhotoAlbumsPage page = api.getPhotoAlbums(server(), "4", 0, 100);
    EXPECT_EQ(onlyRequest(media).target, "/library/sections/4/all?X-Plex-Container-Size=100&X-Plex-Container-Start=0");
    EXPECT_EQ(titles(page.albums), (std::vector<std::string>{"Holidays", "Family"}));
    EXPECT_EQ(page.total, 2);

    media.clearRequests();
    // getAllPhotos pages the section at 100, then fetches each album's /children in listing order,
    // 400 then 410.
    const std::vector<PlexAPI::PlexPhoto> photos = api.getAllPhotos(server(), "4");
    EXPECT_EQ(titles(photos), (std::vector<std::string>{"Beach at sunset", "Harbour", "Hill", "Birthday", "Garden"}));
    EXPECT_EQ(requestLines(), (std::vector<std::string>{
                                  "GET /library/sections/4/all?X-Plex-Container-Size=100&X-Plex-Container-Start=0",
                                  "GET /library/metadata/400/children",
                                  "GET /library/metadata/410/children",
                              }));
    EXPECT_TRUE(photos[0].hasCustomMetadata());
    EXPECT_FALSE(photos[1].hasCustomMetadata());  // "Harbour", from "Harbour.jpg", and nothing else
    EXPECT_EQ(api.getPhotoItem(server(), "412").title, "Garden");
    EXPECT_FALSE(api.getPhotoItem(server(), "412").hasCustomMetadata());

    // An empty Metadata list for a single item is itemNotFound, not an empty result.
    media.failPath("/library/metadata/412", FakeFailure::withStatus(200, R"({"MediaContainer":{"Metadata":[]}})"));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getPhotoItem(server(), "412"); })->errorCase(), APIError::Case::itemNotFound);
    // One failing album fails the whole listing instead of returning part of it.
    media.failPath("/library/metadata/410/children", FakeFailure::withStatus(500));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getAllPhotos(server(), "4"); })->message(), "HTTP error: 500");
}

TEST_F(ShowsMusicPhotosTest, PhotoAlbumPagingGoesOnWithoutAReportedTotal) {
    // Adds 248 albums at even keys from 20000, each with one photo at the next odd key, to the
    // section's two existing albums.
    media.mutate([](FakeMediaLibrary& library) {
        for (int album = 0; album < 248; ++album) {
            const std::string key = std::to_string(20'000 + album * 2);
            library.items.add({.ratingKey = key, .sectionKey = "4", .type = "photo", .title = "Album " + key});
            library.items.add({.ratingKey = std::to_string(20'001 + album * 2),
                               .sectionKey = "4",
                               .type = "photo",
                               .parentKey = key,
                               .title = "Photo of " + key});
        }
        // No page reports a total, so the client must keep asking until a page comes back short.
        library.reportsTotalSize = false;
    });
    // 250 albums: pages of 100, 100 and 50, although no page tells the size of the section.
    EXPECT_EQ(api.getAllPhotos(server(), "4").size(), 5u + 248u);
    // Paging stops after the short third page of 50 and never asks for a fourth.
    EXPECT_EQ(media.requestsTo("/library/sections/4/all").size(), 3u);

    // With a total reported, the same three pages are enough and give the same count.
    media.mutate([](FakeMediaLibrary& library) { library.reportsTotalSize = true; });
    media.clearRequests();
    EXPECT_EQ(api.getAllPhotos(server(), "4").size(), 5u + 248u);
    EXPECT_EQ(media.requestsTo("/library/sections/4/all").size(), 3u);
}

TEST_F(ShowsMusicPhotosTest, AnAlbumKeyIsFetchedAsAServerPathOnly) {
    // getAlbumPhotos accepts an album key only as a plain path on the same server.
    PlexAPI::PlexPhotoAlbum album;
    album.key = "/library/metadata/400/children";
    EXPECT_EQ(api.getAlbumPhotos(server(), album).size(), 3u);
    // A key with .. segments is refused before any request and reported as serverConnectionFailed,
    // as is a full address on another host.
    album.key = "/library/metadata/400/../../../identity";
    EXPECT_EQ(apiErrorOf([&] { (void)api.getAlbumPhotos(server(), album); })->errorCase(),
              APIError::Case::serverConnectionFailed);
    album.key = "http://elsewhere.example/steal";
    EXPECT_EQ(apiErrorOf([&] { (void)api.getAlbumPhotos(server(), album); })->errorCase(),
              APIError::Case::serverConnectionFailed);
    // The ? is percent-encoded into the path rather than starting a query, so the server sees an
    // unknown path and answers 404.
    album.key = "/library/metadata/400/children?x=1";
    EXPECT_EQ(apiErrorOf([&] { (void)api.getAlbumPhotos(server(), album); })->message(), "HTTP error: 404");
    EXPECT_EQ(media.requests().back().target, "/library/metadata/400/children%3Fx%3D1");
}

}  // namespace
}  // namespace korvessa::testing
