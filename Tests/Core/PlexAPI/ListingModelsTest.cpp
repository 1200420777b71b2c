/*
 * Tests the listing models (section list, media item pages and filter entries), decoding them with
 * decodeBody from JSON built around two complete sample records. expectKeyRules takes a sample, a
 * function that wraps it into a whole document, and one rule per key. Each rule gives the key,
 * whether it is required, and a value of another JSON type than the field's own. inMetadataList
 * supplies the wrapper for item lists. Further tests cover the external id list, the preference
 * order of preferredExternalGuid, and filter entries that lack fields.
 */
#include "DecodingTestSupport.h"

#include "PlexAPI/FilterContainer.h"
#include "PlexAPI/PlexLibrary.h"
#include "PlexAPI/PlexMediaItem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::PlexAPI::ItemsContainer;
using korvessa::PlexAPI::LibraryContainer;
using korvessa::PlexAPI::PlexMediaItem;
using korvessa::PlexAPI::JSONDecoding::decodeBody;
using korvessa::testing::expectKeyRules;
using korvessa::testing::KeyRule;
using nlohmann::json;

const json kSection = json::parse(R"({"key":"1","type":"movie","title":"Movies","agent":"tv.plex.agents.movie",
    "scanner":"Plex Movie","language":"en-US","uuid":"5a1e","refreshing":false,"Location":[{"path":"/m"}]})");

// A complete listed item, carrying both guid, a single text, and Guid, an array of id objects that
// fills externalGuids.
const json kItem = json::parse(R"({"ratingKey":"101","key":"/library/metadata/101","type":"movie","title":"Heat",
    "guid":"plex://movie/5d77","summary":"Two men.","year":1995,"editionTitle":"Director's Cut","thumb":"/t",
    "addedAt":1700000000,"updatedAt":1700000100,"contentRating":"R","studio":"Forward Pass",
    "originallyAvailableAt":"1995-12-15","childCount":0,"leafCount":1,
    "Guid":[{"id":"imdb://tt0113277"},{"id":"tmdb://949"}]})");

TEST(PlexLibrary, DecodesTheSectionListWithItsKeyRules) {
    const auto sections = decodeBody<LibraryContainer>(json{{"MediaContainer", {{"Directory", {kSection}}}}}.dump());
    const auto& section = sections.mediaContainer.directory->front();
    EXPECT_EQ(section.key, "1");
    EXPECT_EQ(section.agent, "tv.plex.agents.movie");
    // refreshing decodes from a JSON boolean.
    EXPECT_EQ(section.refreshing, false);

    const auto inDirectory = [](json record) { return json{{"MediaContainer", {{"Directory", {std::move(record)}}}}}; };
    std::vector<KeyRule> rules;
    // All seven text keys of a section are required and each is tested with a number in its place;
    // refreshing is optional.
    for (const char* key : {"key", "type", "title", "agent", "scanner", "language", "uuid"})
        rules.push_back({key, true, 1});
    rules.push_back({"refreshing", false, 1});
    expectKeyRules<LibraryContainer>(kSection, inDirectory, rules);

    // A container without Directory leaves the list absent rather than empty.
    EXPECT_FALSE(decodeBody<LibraryContainer>(R"({"MediaContainer":{"size":0}})").mediaContainer.directory);
}

TEST(PlexMediaItem, DecodesAListedItemWithItsKeyRules) {
    const auto page = decodeBody<ItemsContainer>(
        json{{"MediaContainer", {{"size", 1}, {"totalSize", 1250}, {"offset", 200}, {"Metadata", {kItem}}}}}.dump());
    EXPECT_EQ(page.mediaContainer.totalSize, 1250);
    EXPECT_EQ(page.mediaContainer.offset, 200);
    const PlexMediaItem& item = page.mediaContainer.metadata->front();
    EXPECT_EQ(item.ratingKey, "101");
    EXPECT_EQ(item.year, 1995);
    EXPECT_EQ(item.guid, "plex://movie/5d77");
    ASSERT_EQ(item.externalGuids->size(), 2U);
    EXPECT_EQ(item.externalGuids->at(1).id, "tmdb://949");

    // The four identity keys are required, and ratingKey is tested with the number 101. The
    // descriptive texts, the numbers and the Guid list are optional, and each is replaced by a
    // value of another JSON type.
    std::vector<KeyRule> rules{{"ratingKey", true, 101}, {"key", true, 1}, {"type", true, 1}, {"title", true, 1}};
    for (const char* key :
         {"guid", "summary", "editionTitle", "thumb", "contentRating", "studio", "originallyAvailableAt"}) {
        rules.push_back({key, false, 1});
    }
    for (const char* key : {"year", "addedAt", "updatedAt", "childCount", "leafCount"})
        rules.push_back({key, false, "1995"});
    rules.push_back({"Guid", false, "imdb://tt0113277"});
    expectKeyRules<ItemsContainer>(kItem, korvessa::testing::inMetadataList(), rules);

    // A Guid entry without id fails the whole document, and this path form writes list positions
    // in brackets, as in Guid[1].id.
    json withoutId = kItem;
    withoutId["Guid"] = json::parse(R"([{"id":"tmdb://1"},{"idx":"x"}])");
    EXPECT_EQ(korvessa::testing::decodingFailure<ItemsContainer>(korvessa::testing::inMetadataList()(withoutId).dump())
                  .path(),
              "MediaContainer.Metadata[0].Guid[1].id");
}

TEST(PlexMediaItem, EmptyGuidListIsPresentAndOnlyTheCapitalisedKeyFillsIt) {
    json item = kItem;
    // An empty Guid array gives a present but empty externalGuids, while lowercase guid only fills
    // the guid text and never the external list.
    item["Guid"] = json::array();
    EXPECT_TRUE(decodeBody<ItemsContainer>(korvessa::testing::inMetadataList()(item).dump())
                    .mediaContainer.metadata->front()
                    .externalGuids->empty());
    item.erase("Guid");
    item["guid"] = "tmdb://5";
    const auto decoded = decodeBody<ItemsContainer>(korvessa::testing::inMetadataList()(item).dump());
    EXPECT_FALSE(decoded.mediaContainer.metadata->front().externalGuids);
    EXPECT_EQ(decoded.mediaContainer.metadata->front().guid, "tmdb://5");
}

TEST(PlexMediaItem, PreferredExternalGuidTakesTmdbThenTvdbThenImdb) {
    // Builds an item whose externalGuids stays absent when no ids are given, so the empty case
    // checks an absent list.
    const auto preferred = [](std::vector<std::string> ids) {
        PlexMediaItem item;
        if (!ids.empty()) {
            item.externalGuids.emplace();
            for (auto& id : ids) item.externalGuids->push_back({std::move(id)});
        }
        return item.preferredExternalGuid();
    };
    EXPECT_EQ(preferred({"imdb://tt1", "tmdb://2"}), "tmdb://2");
    EXPECT_EQ(preferred({"imdb://tt1", "tvdb://3"}), "tvdb://3");
    EXPECT_EQ(preferred({"imdb://tt1", "TMDB://9"}), "imdb://tt1");
    EXPECT_EQ(preferred({"anidb://1"}), std::nullopt);
    EXPECT_EQ(preferred({}), std::nullopt);
}

TEST(FilterContainer, EntriesMayLackKeyOrTitle) {
    // Filter entries make key and title separately optional, but a key that is present must still
    // be a string.
    const auto filters = decodeBody<korvessa::PlexAPI::FilterContainer>(
        R"({"MediaContainer":{"Directory":[{"key":"28","title":"Action"},{"title":"No key"},{"key":"3","fastKey":"/x"}]}})");
    const auto& entries = *filters.mediaContainer.Directory;
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_FALSE(entries[1].key);
    EXPECT_FALSE(entries[2].title);
    EXPECT_EQ(korvessa::testing::decodingFailure<korvessa::PlexAPI::FilterContainer>(
                  R"({"MediaContainer":{"Directory":[{"key":28}]}})")
                  .path(),
              "MediaContainer.Directory[0].key");
}

}  // namespace
