/*
 * Exercises the library-section reads of PlexAPI::Client against the fake media server. These
 * cover listing sections, paging through section items, searching by external identifier and by
 * text, and reading section folders and filter values. The client comes from LibraryClientTest, so
 * requestLines shows the exact order of requests, and media.mutate reshapes the fake library
 * between calls. Each test checks the returned models, the exact target sent, and the error case
 * or exception each failure produces, because the listings differ in how they report failures.
 */
#include "LibraryClientFixture.h"

#include "PlexAPI/JSONError.h"
#include "Support/FakeMediaItems.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;
using LibrariesTest = LibraryClientTest;

// Reduces items to their rating keys in order, so a whole result list compares in one expectation.
std::vector<std::string> ratingKeys(const std::vector<PlexAPI::PlexMediaItem>& items) {
    std::vector<std::string> keys;
    for (const auto& item : items) keys.push_back(item.ratingKey);
    return keys;
}

TEST_F(LibrariesTest, ListsSectionsAndFindsOneByKeyOrTitle) {
    const std::vector<PlexAPI::PlexLibrary> sections = api.getLibraries(server());
    // The fake library holds four sections, and the index checks here depend on their fixture
    // order.
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].title, "Films");
    EXPECT_EQ(sections[0].agent, "tv.plex.agents.movie");
    EXPECT_EQ(sections[3].type, "photo");
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/library/sections");
    EXPECT_EQ(clientHeaders(request), frameHeaders("server-token"));

    // getLibrary needs an exact key and returns nothing for an unknown one, while the title lookup
    // ignores case but needs the whole title, so "Film" matches nothing.
    EXPECT_EQ(api.getLibrary(server(), "2")->title, "Shows");
    EXPECT_FALSE(api.getLibrary(server(), "9"));
    EXPECT_EQ(api.getLibraryWithTitle(server(), "fILMS")->key, "1");
    EXPECT_FALSE(api.getLibraryWithTitle(server(), "Film"));
}

TEST_F(LibrariesTest, ItemListingAsksForPagesInItsQuery) {
    // Start 0 and size 2 become the container start and size parameters, and true adds
    // includeGuids=1, which is what fills externalGuids.
    const PlexAPI::LibraryItemsPage page = api.getLibraryItems(server(), "1", 0, 2, true);
    EXPECT_EQ(onlyRequest(media).target,
              "/library/sections/1/all?X-Plex-Container-Size=2&X-Plex-Container-Start=0&includeGuids=1");
    EXPECT_EQ(ratingKeys(page.items), (std::vector<std::string>{"101", "102"}));
    // total is the section size the server reported (6), not the page length of 2.
    EXPECT_EQ(page.total, 6);
    EXPECT_TRUE(page.totalReported);
    EXPECT_EQ(page.items[0].externalGuids->at(1).id, "tmdb://949");

    // Without start or size no paging parameters are sent and the whole section comes back;
    // without includeGuids the items carry no external ids.
    const PlexAPI::LibraryItemsPage whole = api.getLibraryItems(server(), "1", std::nullopt, std::nullopt, false);
    EXPECT_EQ(media.requests().back().target, "/library/sections/1/all");
    EXPECT_EQ(whole.items.size(), 6u);
    EXPECT_FALSE(whole.items[0].externalGuids);

    media.mutate([](FakeMediaLibrary& library) { library.reportsTotalSize = false; });
    // With no reported size, total equals the 2 items this page held (6 items, starting at 4), and
    // totalReported marks the figure as not coming from the server.
    const PlexAPI::LibraryItemsPage unreported = api.getLibraryItems(server(), "1", 4, 100, false);
    EXPECT_EQ(unreported.total, 2);
    EXPECT_FALSE(unreported.totalReported);
}

TEST_F(LibrariesTest, ItemListingReadsAsAnotherUserWhenGivenTheirToken) {
    // The user's token replaces the server token, and the user id is sent as X-Plex-User-ID after
    // the usual headers.
    media.acceptToken("user-token");
    (void)api.getLibraryItems(server(), "1", std::nullopt, std::nullopt, false, "user-token", 12);
    HttpFields expected = frameHeaders("user-token");
    expected.emplace_back("X-Plex-User-ID", "12");
    EXPECT_EQ(clientHeaders(onlyRequest(media)), expected);
}

TEST_F(LibrariesTest, ListingFailures) {
    // A server without connections and a key of ".." both fail as serverConnectionFailed before
    // anything is sent, which the request count of zero confirms.
    EXPECT_EQ(apiErrorOf([&] { (void)api.getLibraryItems(withoutConnections(), "1", 0, 1, false); })->errorCase(),
              APIError::Case::serverConnectionFailed);
    EXPECT_EQ(apiErrorOf([&] { (void)api.getLibraryItems(server(), "..", 0, 1, false); })->errorCase(),
              APIError::Case::serverConnectionFailed);
    EXPECT_EQ(media.requestCount(), 0u);

    // A key from outside stays one path segment.
    EXPECT_EQ(apiErrorOf([&] { (void)api.getLibraryItems(server(), "1/../2", 0, 1, false); })->message(),
              "HTTP error: 404");
    // Slashes in the key are encoded as %2F, so the fake sees one unknown section key and answers
    // 404.
    EXPECT_EQ(media.requests().back().target,
              "/library/sections/1%2F..%2F2/all?X-Plex-Container-Size=1&X-Plex-Container-Start=0");

    // A body that does not parse and a body that parses but gives year as a string both become
    // invalidResponse.
    media.failPath("/library/sections/1/all", FakeFailure::malformedBody());
    EXPECT_EQ(apiErrorOf([&] { (void)api.getLibraryItems(server(), "1", 0, 1, false); })->errorCase(),
              APIError::Case::invalidResponse);
    media.failPath(
        "/library/sections/1/all",
        FakeFailure::withStatus(
            200,
            R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/1","type":"movie","title":"T","year":"1999"}]}})"));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getLibraryItems(server(), "1", 0, 1, false); })->errorCase(),
              APIError::Case::invalidResponse);
    // A server that gives no answer at all yields networkError.
    EXPECT_EQ(apiErrorOf([&] { (void)api.getLibraries(unreachableServer()); })->errorCase(),
              APIError::Case::networkError);
}

TEST_F(LibrariesTest, SectionFoldersComeFromTheSectionList) {
    // Folders come from the Location entries of the matching section in the section list, with no
    // per-section request; an unknown key gives an empty list, not an error.
    EXPECT_EQ(api.getLibraryLocations(server(), "3"), (std::vector<std::string>{"/media/music", "/archive/music"}));
    EXPECT_EQ(onlyRequest(media).target, "/library/sections");
    EXPECT_TRUE(api.getLibraryLocations(server(), "9").empty());

    media.failPath("/library/sections", FakeFailure::withStatus(200, R"({"MediaContainer":{"Directory":[
        {},{"key":"1","Location":[{"path":"/a"},{"id":2},{"path":7},{"path":"/b"}]}]}})"));
    // Sections without a key and Location entries without a string path are skipped, leaving /a
    // and /b.
    EXPECT_EQ(api.getLibraryLocations(server(), "1"), (std::vector<std::string>{"/a", "/b"}));

    // An unreadable answer is a failure, not a section without folders.
    for (const std::string& body : {std::string("<html>"), std::string(R"({"MediaContainer":[]})"),
                                    std::string(R"({"MediaContainer":{"Directory":[{"key":"1","Location":{}}]}})")}) {
        // A non-object MediaContainer, or a Location that is an object rather than an array, must
        // fail instead of being skipped like the entries above.
        media.failPath("/library/sections", FakeFailure::withStatus(200, body));
        EXPECT_EQ(apiErrorOf([&] { (void)api.getLibraryLocations(server(), "1"); })->errorCase(),
                  APIError::Case::invalidResponse)
            << body;
    }
    media.failPath("/library/sections", FakeFailure::withStatus(401));
    // A refused status keeps its HTTP message rather than becoming invalidResponse.
    EXPECT_EQ(apiErrorOf([&] { (void)api.getLibraryLocations(server(), "1"); })->message(), "HTTP error: 401");
}

TEST_F(LibrariesTest, SearchByExternalIdentifierReadsTheWholeSection) {
    // The 444 generated movies plus the 6 existing items make 450 in section 1, which is three
    // pages of 200.
    media.mutate([](FakeMediaLibrary& library) { library.items.addGeneratedMovies("1", 444, 10'000); });
    // The search reads pages of 200 with includeGuids at starts 0, 200 and 400 to cover the
    // reported total of 450, and keeps only the items carrying the exact id.
    EXPECT_EQ(ratingKeys(api.findItemsByGuid(server(), "1", "tmdb://949")), (std::vector<std::string>{"101", "106"}));
    EXPECT_EQ(requestLines(),
              (std::vector<std::string>{
                  "GET /library/sections/1/all?X-Plex-Container-Size=200&X-Plex-Container-Start=0&includeGuids=1",
                  "GET /library/sections/1/all?X-Plex-Container-Size=200&X-Plex-Container-Start=200&includeGuids=1",
                  "GET /library/sections/1/all?X-Plex-Container-Size=200&X-Plex-Container-Start=400&includeGuids=1",
              }));
    EXPECT_EQ(ratingKeys(api.findItemsByGuid(server(), "1", "tvdb://10443")), std::vector<std::string>{"10443"});
    EXPECT_TRUE(api.findItemsByGuid(server(), "1", "TMDB://949").empty());
}

TEST_F(LibrariesTest, SearchByExternalIdentifierKeepsPagingWhenTheServerGivesNoTotal) {
    media.mutate([](FakeMediaLibrary& library) {
        library.items.addGeneratedMovies("1", 444, 10'000);
        library.reportsTotalSize = false;
    });
    // The last item of the section is found although no page says how large the section is.
    EXPECT_EQ(ratingKeys(api.findItemsByGuid(server(), "1", "tvdb://10443")), std::vector<std::string>{"10443"});
    // Without a total, paging stops on a short page: the third page holds only 50 of the 450
    // items, so three requests are made.
    EXPECT_EQ(media.requestCount(), 3u);

    media.clearRequests();
    media.mutate([](FakeMediaLibrary& library) { library.reportsTotalSize = true; });
    media.mutate([](FakeMediaLibrary& library) {
        std::erase_if(library.items.items,
                      [](const FakeMediaItem& item) { return std::stoll(item.ratingKey) >= 10'194; });
    });
    // The erasure leaves exactly 200 movies; with that total reported, the first full page already
    // covers it, so no second page is requested.
    ASSERT_EQ(media.library().items.ofSection("1", "movie").size(), 200u);
    (void)api.findItemsByGuid(server(), "1", "tmdb://949");
    EXPECT_EQ(media.requestCount(), 1u);  // exactly 200 items with a total: one page
}

TEST_F(LibrariesTest, SearchesASectionWithTheQueryInItsItems) {
    // The query and size go into the query string, and the type parameter is left out when none is
    // given.
    const auto found = api.searchLibrary(server(), "1", "heat", std::nullopt, 10);
    EXPECT_EQ(ratingKeys(found), (std::vector<std::string>{"101", "106"}));
    EXPECT_EQ(onlyRequest(media).target, "/library/sections/1/search?query=heat&X-Plex-Container-Size=10");

    (void)api.searchLibrary(server(), "3", "Rock & Roll", 9, 20);
    // A given type is appended after the size, and the query text is encoded with %20 for spaces
    // and %26 for '&'.
    EXPECT_EQ(media.requests().back().target,
              "/library/sections/3/search?query=Rock%20%26%20Roll&X-Plex-Container-Size=20&type=9");
    EXPECT_EQ(ratingKeys(api.searchLibrary(server(), "3", "blue", 9, 5)), (std::vector<std::string>{"310", "360"}));
    media.failPath("/library/sections/1/search", FakeFailure::withStatus(503));
    EXPECT_EQ(apiErrorOf([&] { (void)api.searchLibrary(server(), "1", "x", 1, 1); })->message(), "HTTP error: 503");
}

TEST_F(LibrariesTest, FilterValuesMapKeysToTitles) {
    // Filter values come back as a map from key to title; for year the title is the year itself.
    const std::map<std::string, std::string> genres = api.getFilterValues(server(), "1", "genre");
    EXPECT_EQ(onlyRequest(media).target, "/library/sections/1/genre");
    EXPECT_EQ(genres.at("1000"), "Action");
    EXPECT_EQ(genres.size(), 6u);
    EXPECT_EQ(api.getFilterValues(server(), "1", "year").at("1995"), "1995");

    media.failPath("/library/sections/1/label", FakeFailure::withStatus(200, R"({"MediaContainer":{"Directory":[
        {"key":"7","title":"Old"},{"key":"7","title":"New"},{"key":"8"},{"title":"No key"}]}})"));
    // A later entry with the same key overwrites the earlier one, and entries missing a key or a
    // title are dropped, leaving only 7 mapped to New.
    EXPECT_EQ(api.getFilterValues(server(), "1", "label"), (std::map<std::string, std::string>{{"7", "New"}}));

    // Unlike the other listings: refused answers are invalidResponse, other failures pass.
    media.failPath("/library/sections/1/label", FakeFailure::withStatus(404));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getFilterValues(server(), "1", "label"); })->errorCase(),
              APIError::Case::invalidResponse);
    // A malformed body escapes as JSONError and an unreachable server as TransportError, neither
    // one wrapped in an APIError.
    media.failPath("/library/sections/1/label", FakeFailure::malformedBody());
    EXPECT_THROW((void)api.getFilterValues(server(), "1", "label"), PlexAPI::JSONError);
    EXPECT_THROW((void)api.getFilterValues(unreachableServer(), "1", "label"), TransportError);
}

}  // namespace
}  // namespace korvessa::testing
