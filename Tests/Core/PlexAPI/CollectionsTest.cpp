/*
 * Tests the collection calls of the library client against the fake media server from the shared
 * fixture. The calls covered are listing a section's collections, reading one collection with its
 * preferences, listing its items, editing its fields, reordering it and deleting it. Each test
 * makes a call, then checks the recorded request target or method and the state the fake library
 * holds afterward. failPath makes a path answer with a chosen status and body, so decode and HTTP
 * error messages are checked alongside the normal results.
 */
#include "LibraryClientFixture.h"

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;
using CollectionsTest = LibraryClientTest;

// Reads a collection's member ids straight from the fake library. The find result is dereferenced
// directly, so the collection id must exist there.
std::vector<std::string> members(const FakeMediaServer& media, const std::string& collection) {
    return media.library().items.find(collection)->members;
}

// Section 1 holds two collections in the fixture. Section 3 yields an empty list, not an error.
TEST_F(CollectionsTest, ListsASectionsCollections) {
    const std::vector<PlexAPI::PlexCollection> collections = api.getCollections(server(), "1");
    EXPECT_EQ(onlyRequest(media).target, "/library/sections/1/collections");
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_EQ(collections[0].title, "Heist Films");
    EXPECT_EQ(collections[0].smart->value, 0);
    EXPECT_EQ(collections[0].childCount, 2);
    EXPECT_EQ(collections[0].labelNames(), std::vector<std::string>{"Franchise"});
    EXPECT_TRUE(api.getCollections(server(), "3").empty());

    // A container without "Metadata" is empty, whatever else in it would not decode.
    media.failPath("/library/sections/1/collections",
                   FakeFailure::withStatus(200, R"({"MediaContainer":{"size":"none"}})"));
    EXPECT_TRUE(api.getCollections(server(), "1").empty());

    // A Metadata element that has only ratingKey and key fails to decode. The error keeps status
    // 200, and its message puts the HTTP code and the operation before the decoder's text.
    media.failPath("/library/sections/1/collections",
                   FakeFailure::withStatus(200, R"({"MediaContainer":{"Metadata":[{"ratingKey":"5","key":"/k"}]}})"));
    const auto undecodable = apiErrorOf([&] { (void)api.getCollections(server(), "1"); });
    EXPECT_EQ(undecodable->statusCode(), 200);
    EXPECT_TRUE(undecodable->message().starts_with("HTTP 200: Collections decode failed: ")) << undecodable->message();
}

// Reading one collection adds includePreferences=1. Item 500 locks titleSort and has
// collectionSort away from its default, while collectionMode is reported as -1 but not counted
// among the non-default values.
TEST_F(CollectionsTest, ReadsOneCollectionWithItsPreferences) {
    const PlexAPI::PlexCollection collection = api.getCollection(server(), "500");
    EXPECT_EQ(onlyRequest(media).target, "/library/metadata/500?includePreferences=1");
    EXPECT_EQ(collection.lockedFieldNames(), std::set<std::string>{"titleSort"});
    EXPECT_EQ(collection.nonDefaultPreferences(), (std::map<std::string, std::string>{{"collectionSort", "1"}}));
    EXPECT_EQ(collection.preferenceValues().at("collectionMode"), "-1");
    EXPECT_EQ(collection.maxYear, "1998");

    // An empty Metadata array and an undecodable body give different errors: the first says the
    // item was not found, the second reports a decode failure with the status prefix.
    media.failPath("/library/metadata/500", FakeFailure::withStatus(200, R"({"MediaContainer":{"Metadata":[]}})"));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getCollection(server(), "500"); })->message(), "Item not found in Plex");
    media.failPath("/library/metadata/500", FakeFailure::malformedBody());
    EXPECT_TRUE(apiErrorOf([&] { (void)api.getCollection(server(), "500"); })
                    ->message()
                    .starts_with("HTTP 200: Collection decode failed: "));
}

// includeGuids=1 is added only when asked for, and without it the items carry no external guids.
TEST_F(CollectionsTest, ListsACollectionsItems) {
    const auto plain = api.getCollectionItems(server(), "500", false);
    EXPECT_EQ(onlyRequest(media).target, "/library/metadata/500/children");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_FALSE(plain[0].externalGuids);
    const auto withGuids = api.getCollectionItems(server(), "500", true);
    EXPECT_EQ(media.requests().back().target, "/library/metadata/500/children?includeGuids=1");
    EXPECT_EQ(withGuids[1].preferredExternalGuid(), "tmdb://8195");

    // A MediaContainer that is an array instead of an object fails the items decode.
    media.failPath("/library/metadata/500/children", FakeFailure::withStatus(200, R"({"MediaContainer":[]})"));
    EXPECT_TRUE(apiErrorOf([&] { (void)api.getCollectionItems(server(), "500", false); })
                    ->message()
                    .starts_with("HTTP 200: Collection items decode failed: "));
}

// When the last argument is absent, a sort title is sent with locked=1.
TEST_F(CollectionsTest, EditsTitlesTextsAndLabels) {
    api.updateCollection(server(), "501", std::nullopt, "Villeneuve, Denis", std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt);
    // Values are percent-encoded, so the comma and space in the sort title become %2C and %20.
    EXPECT_EQ(onlyRequest(media).target,
              "/library/metadata/501?titleSort.value=Villeneuve%2C%20Denis&titleSort.locked=1");

    api.updateCollection(server(), "501", "Villeneuve", "V", "Films.", "R",
                         std::vector<std::string>{"Director", "Canada"}, std::set<std::string>{"title"});
    // Labels go out as indexed label[i].tag.tag pairs in the order given, with the brackets
    // encoded. With a last argument that lacks titleSort, the sort title is sent with locked=0,
    // and the reread collection then reports no locked fields.
    EXPECT_EQ(media.requests().back().target,
              "/library/metadata/501?title.value=Villeneuve&titleSort.value=V&titleSort.locked=0&summary.value=Films."
              "&contentRating.value=R&label%5B0%5D.tag.tag=Director&label%5B1%5D.tag.tag=Canada");
    const PlexAPI::PlexCollection edited = api.getCollection(server(), "501");
    EXPECT_EQ(edited.title, "Villeneuve");
    EXPECT_EQ(edited.labelNames(), (std::vector<std::string>{"Director", "Canada"}));
    EXPECT_TRUE(edited.lockedFieldNames().empty());

    media.clearRequests();
    // An empty label list with every other field absent sends no request at all.
    api.updateCollection(server(), "501", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::vector<std::string>{}, std::nullopt);
    EXPECT_EQ(media.requestCount(), 0u);
    // The connection is resolved before deciding whether anything needs sending. A server without
    // connections fails even for an edit that would send nothing.
    EXPECT_EQ(apiErrorOf([&] {
                  api.updateCollection(withoutConnections(), "1", std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt, std::nullopt);
              })->errorCase(),
              APIError::Case::serverConnectionFailed);
}

// Reordering sends one move per id: the first goes to the front with no after, and each later one
// goes after its predecessor in the wanted order. Trace from 101,102,105: moving 105 to the front
// gives 105,101,102, then 101 after 105 and 102 after 101 leave that order unchanged.
TEST_F(CollectionsTest, PutsItemsIntoACustomOrderOneMoveAtATime) {
    media.mutate([](FakeMediaLibrary& library) { library.items.find("500")->members = {"101", "102", "105"}; });
    api.reorderCollectionItems(server(), "500", {"105", "101", "102"});
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"PUT /library/collections/500/items/105/move",
                                                        "PUT /library/collections/500/items/101/move?after=105",
                                                        "PUT /library/collections/500/items/102/move?after=101"}));
    EXPECT_EQ(members(media, "500"), (std::vector<std::string>{"105", "101", "102"}));

    media.clearRequests();
    // An empty order sends no requests.
    api.reorderCollectionItems(server(), "500", {});
    EXPECT_EQ(media.requestCount(), 0u);

    // The second move names an item the collection lacks: the third is not sent.
    const auto refused = apiErrorOf([&] { api.reorderCollectionItems(server(), "500", {"102", "999", "105"}); });
    EXPECT_EQ(refused->errorCase(), APIError::Case::invalidResponse);
    EXPECT_EQ(media.requestCount(), 2u);
    // Trace of the partial run from 105,101,102: moving 102 to the front gives 102,105,101. The
    // refused 999 move stops the sequence, so that order stays.
    EXPECT_EQ(members(media, "500"), (std::vector<std::string>{"102", "105", "101"}));
}

// Deletion sends the token and the client identity headers but no Accept header.
TEST_F(CollectionsTest, DeletesACollectionWithoutAnAcceptHeader) {
    api.deleteCollection(server(), "501");
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.target, "/library/collections/501");
    EXPECT_EQ(clientHeaders(request), (HttpFields{{"X-Plex-Token", "server-token"},
                                                  {"X-Plex-Client-Identifier", "Korvessa"},
                                                  {"X-Plex-Product", "Korvessa"},
                                                  {"X-Plex-Version", "1.0.0"}}));
    // With 501 gone, section 1 lists one of its two collections.
    EXPECT_EQ(api.getCollections(server(), "1").size(), 1u);

    // A 204 answer with no body counts as a successful delete.
    media.failPath("/library/collections/500", FakeFailure::withStatus(204));
    api.deleteCollection(server(), "500");
    media.clearFailures();
    // Deleting 501 a second time reaches the fake's 404, which surfaces as a plain HTTP error
    // message.
    EXPECT_EQ(apiErrorOf([&] { api.deleteCollection(server(), "501"); })->message(), "HTTP error: 404");
}

}  // namespace
}  // namespace korvessa::testing
