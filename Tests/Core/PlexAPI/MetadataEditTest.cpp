#include "LibraryClientFixture.h"

namespace korvessa::testing {
namespace {

using namespace std::chrono_literals;
using PlexAPI::APIError;
using PlexAPI::MetadataUpdate;
using MetadataEditTest = LibraryClientTest;

TEST_F(MetadataEditTest, WritesTheFieldsItHoldsAndTheServerKeepsThem) {
    MetadataUpdate update;
    update.title = "Heat";
    api.updateMetadata(server(), "102", update);
    EXPECT_EQ(requestLines(), std::vector<std::string>{"PUT /library/metadata/102?title.value=Heat"});
    EXPECT_EQ(clientHeaders(onlyRequest(media)), frameHeaders("server-token"));

    update.sortTitle = "Heat, The";
    update.genres = std::vector<std::string>{"Crime", "Drama"};
    update.collections = std::vector<std::string>{};
    update.userRating = 8;
    update.lockedFields = std::set<std::string>{"titleSort", "genre"};
    api.updateMetadata(server(), "101", update);
    EXPECT_EQ(media.requests().back().target,
              "/library/metadata/101?title.value=Heat&title.locked=0&titleSort.value=Heat%2C%20The&titleSort.locked=1"
              "&userRating.value=8.0&genre%5B0%5D.tag.tag=Crime&genre%5B1%5D.tag.tag=Drama&genre.locked=1"
              "&collection%5B%5D.tag.tag=&collection.locked=0");

    const PlexAPI::PlexDetailedItem item = api.getItemDetails(server(), "101", false, false, false);
    EXPECT_EQ(item.sortTitle, "Heat, The");
    EXPECT_EQ(item.genreNames(), (std::vector<std::string>{"Crime", "Drama"}));
    EXPECT_EQ(item.userRating, 8.0);
    EXPECT_EQ(item.lockedFieldNames(), (std::set<std::string>{"genre", "titleSort"}));
}

TEST_F(MetadataEditTest, NothingToWriteSendsNothing) {
    api.updateMetadata(server(), "101", MetadataUpdate{});
    EXPECT_EQ(media.requestCount(), 0u);
    EXPECT_EQ(apiErrorOf([&] { api.updateMetadata(withoutConnections(), "1", MetadataUpdate{}); })->errorCase(),
              APIError::Case::serverConnectionFailed);
}

TEST_F(MetadataEditTest, RefusedOnceItRefreshesAndTriesAgain) {
    MetadataUpdate update;
    update.title = "Heat";
    media.failPath("/library/metadata/101", FakeFailure::withStatus(400).times(1));
    api.updateMetadata(server(), "101", update);
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"PUT /library/metadata/101?title.value=Heat",
                                                        "PUT /library/metadata/101/refresh",
                                                        "PUT /library/metadata/101?title.value=Heat"}));
    EXPECT_EQ(*waits, std::vector<std::chrono::milliseconds>{2s});

    media.clearRequests();
    media.failPath("/library/metadata/101", FakeFailure::withStatus(400));
    EXPECT_EQ(apiErrorOf([&] { api.updateMetadata(server(), "101", update); })->message(), "HTTP 400: ratingKey=101");
    EXPECT_EQ(media.requestCount(), 3u);

    media.clearRequests();
    media.failPath("/library/metadata/101", FakeFailure::withStatus(500));
    EXPECT_EQ(apiErrorOf([&] { api.updateMetadata(server(), "101", update); })->message(), "HTTP 500: ratingKey=101");
    EXPECT_EQ(media.requestCount(), 1u);

    media.failPath("/library/metadata/101", FakeFailure::withStatus(400));
    media.failPath("/library/metadata/101/refresh", FakeFailure::withStatus(503));
    EXPECT_EQ(apiErrorOf([&] { api.updateMetadata(server(), "101", update); })->message(), "HTTP error: 503");
}

TEST_F(MetadataEditTest, AnAddressOver8000CharactersSendsTheSummaryByItself) {
    const std::size_t fixed =
        media.baseURL().size() + std::string("/library/metadata/101?title.value=T&summary.value=").size();
    MetadataUpdate update;
    update.title = "T";
    update.summary = std::string(8000 - fixed, 'a');
    api.updateMetadata(server(), "101", update);
    EXPECT_EQ(media.requestCount(), 1u);  // exactly 8,000 characters go out whole

    media.clearRequests();
    update.summary = std::string(8001 - fixed, 'b');
    api.updateMetadata(server(), "101", update);
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"PUT /library/metadata/101?title.value=T",
                                                        "PUT /library/metadata/101?summary.value=" + *update.summary}));
    EXPECT_EQ(media.library().items.find("101")->texts.at("summary"), *update.summary);

    media.clearRequests();
    update.lockedFields = std::set<std::string>{"summary"};
    api.updateMetadata(server(), "101", update);
    EXPECT_EQ(requestLines().at(0), "PUT /library/metadata/101?title.value=T&title.locked=0");
    EXPECT_TRUE(requestLines().at(1).ends_with("&summary.locked=1"));
}

TEST_F(MetadataEditTest, AnOverlongEditFailsAsAWholeWhenAnyPartOfItFails) {
    MetadataUpdate update;
    update.title = std::string(9000, 't');
    const auto noSummary = apiErrorOf([&] { api.updateMetadata(server(), "101", update); });
    EXPECT_EQ(noSummary->message(),
              "HTTP 400: URL too long (" + std::to_string(media.baseURL().size() + 34 + 9000) + " characters)");
    EXPECT_EQ(media.requestCount(), 0u);

    update.title = "T";
    update.summary = std::string(8100, 's');
    media.failPath("/library/metadata/101", FakeFailure::withStatus(400));
    EXPECT_EQ(apiErrorOf([&] { api.updateMetadata(server(), "101", update); })->message(),
              "HTTP 400: URL too long even without summary");
    EXPECT_EQ(media.requestCount(), 1u);  // no refresh on this path

    // The edit went through but the server refused the summary (its HTTP layer takes no address
    // past 8 KiB): the edit failed.
    media.clearFailures();
    media.clearRequests();
    update.summary = std::string(8200, 's');
    EXPECT_EQ(apiErrorOf([&] { api.updateMetadata(server(), "101", update); })->message(), "HTTP error: 414");
    EXPECT_EQ(requestLines(), std::vector<std::string>{"PUT /library/metadata/101?title.value=T"});
    EXPECT_NE(media.library().items.find("101")->texts.at("summary"), *update.summary);
}

TEST_F(MetadataEditTest, LocksAndClearsFieldsWithoutAVersionHeader) {
    api.setFieldsLocked(server(), "103", {"title", "genre"}, false);
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.target, "/library/metadata/103?title.locked=0&genre.locked=0");
    HttpFields expected = frameHeaders("server-token");
    expected.pop_back();
    EXPECT_EQ(clientHeaders(request), expected);
    EXPECT_EQ(media.library().items.find("103")->lockedFields, std::set<std::string>{"titleSort"});

    api.setFieldValues(server(), "103", {"summary", "genre", "studio"}, {"genre"});
    EXPECT_EQ(media.requests().back().target,
              "/library/metadata/103?summary.value=&summary.locked=0&genre%5B%5D.tag.tag=&genre.locked=0"
              "&studio.value=&studio.locked=0");
    const PlexAPI::PlexDetailedItem item = api.getItemDetails(server(), "103", false, false, false);
    EXPECT_EQ(item.summary, "");
    EXPECT_EQ(item.studio, "");
    EXPECT_FALSE(item.genre);

    // A tag list not named as one goes out as a plain value, which the server refuses.
    EXPECT_EQ(apiErrorOf([&] { api.setFieldValues(server(), "103", {"label"}, {}); })->errorCase(),
              APIError::Case::invalidResponse);
    EXPECT_EQ(media.requests().back().target, "/library/metadata/103?label.value=&label.locked=0");

    media.clearRequests();
    api.setFieldsLocked(server(), "103", {}, true);
    api.setFieldValues(server(), "103", {}, {});
    EXPECT_EQ(media.requestCount(), 0u);
    EXPECT_EQ(apiErrorOf([&] { api.setFieldsLocked(withoutConnections(), "1", {}, true); })->errorCase(),
              APIError::Case::serverConnectionFailed);

    for (const int status : {404, 500}) {
        media.failPath("/library/metadata/103", FakeFailure::withStatus(status));
        EXPECT_EQ(apiErrorOf([&] { api.setFieldsLocked(server(), "103", {"title"}, true); })->errorCase(),
                  APIError::Case::invalidResponse);
    }
    EXPECT_THROW(api.setFieldValues(unreachableServer(), "1", {"title"}, {}), TransportError);
}

}  // namespace
}  // namespace korvessa::testing
