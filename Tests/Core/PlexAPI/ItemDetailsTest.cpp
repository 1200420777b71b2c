/*
 * Drives the detail reads of the library client against the fake server. It covers the full item
 * with optional preferences, guids and extras, reads made with another user's token, answers that
 * lack or garble the item, and the variant that also returns the item's raw JSON. Standard output
 * is captured around failing calls because decode failures are printed there. An empty answer must
 * print nothing, while an undecodable one names the call and the item id.
 */
#include "LibraryClientFixture.h"

#include "Support/StandardOutputCapture.h"

#include <nlohmann/json.hpp>

namespace korvessa::testing {
namespace {

using PlexAPI::APIError;
using ItemDetailsTest = LibraryClientTest;

// The three flags add includePreferences, includeGuids and includeExtras, in that order and each
// only when true. With all three false, the bare metadata path is requested.
TEST_F(ItemDetailsTest, ReadsTheFullDetailWithTheAskedForParts) {
    const PlexAPI::PlexDetailedItem item = api.getItemDetails(server(), "103", true, true, true);
    const RecordedRequest request = onlyRequest(media);
    EXPECT_EQ(request.target, "/library/metadata/103?includePreferences=1&includeGuids=1&includeExtras=1");
    EXPECT_EQ(clientHeaders(request), frameHeaders("server-token"));
    EXPECT_EQ(item.title, "Arrival");
    EXPECT_EQ(item.originalTitle, "Story of Your Life");
    EXPECT_EQ(item.guids->size(), 2u);
    EXPECT_EQ(item.extras->size, 0);
    EXPECT_EQ(item.preferenceValues().at("useOriginalTitle"), "-1");
    EXPECT_EQ(item.lockedFieldNames(), (std::set<std::string>{"title", "titleSort"}));
    EXPECT_TRUE(item.isHDR());
    EXPECT_TRUE(item.hasDolbyVision());
    EXPECT_TRUE(item.hasSDHSubtitles());
    EXPECT_EQ(item.audioLanguages(), (std::vector<std::string>{"de", "en"}));
    EXPECT_EQ(item.filePaths(), std::vector<std::string>{"/media/films/Arrival (2016)/Arrival (2016).mkv"});

    const PlexAPI::PlexDetailedItem plain = api.getItemDetails(server(), "101", false, true, false);
    EXPECT_EQ(media.requests().back().target, "/library/metadata/101?includeGuids=1");
    EXPECT_FALSE(plain.preferences);
    (void)api.getItemDetails(server(), "101", false, false, false);
    EXPECT_EQ(media.requests().back().target, "/library/metadata/101");
}

// The fake must accept the other token first. The user id then travels as an extra X-Plex-User-ID
// header after the usual headers.
TEST_F(ItemDetailsTest, ReadsAsAnotherUserWithTheirToken) {
    media.acceptToken("user-token");
    (void)api.getItemDetails(server(), "101", false, false, false, "user-token", 12);
    HttpFields expected = frameHeaders("user-token");
    expected.emplace_back("X-Plex-User-ID", "12");
    EXPECT_EQ(clientHeaders(onlyRequest(media)), expected);
}

// An empty Metadata list is an invalidResponse but is not printed as a decode error.
TEST_F(ItemDetailsTest, AnAnswerWithoutTheItemIsInvalid) {
    media.failPath("/library/metadata/101",
                   FakeFailure::withStatus(200, R"({"MediaContainer":{"size":0,"Metadata":[]}})"));
    StandardOutputCapture empty;
    EXPECT_EQ(apiErrorOf([&] { (void)api.getItemDetails(server(), "101", false, false, false); })->errorCase(),
              APIError::Case::invalidResponse);
    EXPECT_EQ(empty.text().find("decode error"), std::string::npos);

    // An item missing its title prints the call name and id, then fails with the generic
    // invalid-response message.
    media.failPath("/library/metadata/101",
                   FakeFailure::withStatus(
                       200, R"({"MediaContainer":{"Metadata":[{"ratingKey":"101","key":"/k","type":"movie"}]}})"));
    StandardOutputCapture undecodable;
    EXPECT_EQ(apiErrorOf([&] { (void)api.getItemDetails(server(), "101", false, false, false); })->message(),
              "Invalid response from Plex server");
    EXPECT_NE(undecodable.text().find("getItemDetails decode error for 101: "), std::string::npos)
        << undecodable.text();

    // A 404 keeps its status in the message instead of becoming invalidResponse, and a server
    // without connections fails before any request.
    media.failPath("/library/metadata/101", FakeFailure::withStatus(404));
    EXPECT_EQ(apiErrorOf([&] { (void)api.getItemDetails(server(), "101", false, false, false); })->message(),
              "HTTP error: 404");
    EXPECT_EQ(
        apiErrorOf([&] { (void)api.getItemDetails(withoutConnections(), "1", false, false, false); })->errorCase(),
        APIError::Case::serverConnectionFailed);
}

// rawJSON holds the first Metadata element exactly as sent, including keys the typed item has no
// field for, so reparsing it gives that element back.
TEST_F(ItemDetailsTest, RawJSONKeepsEveryKeyTheServerSent) {
    const std::string body =
        R"({"MediaContainer":{"size":1,"Metadata":[{"ratingKey":"101","key":"/library/metadata/101",
        "type":"movie","title":"Heat","librarySectionTitle":"Films","Ultra":{"blurHash":"x"}}]}})";
    media.failPath("/library/metadata/101", FakeFailure::withStatus(200, body));
    const PlexAPI::DetailedItemWithJSON detail = api.getItemDetailsWithRawJSON(server(), "101", false);
    EXPECT_EQ(onlyRequest(media).target, "/library/metadata/101");
    EXPECT_EQ(detail.item.title, "Heat");
    EXPECT_FALSE(detail.item.guids);
    const nlohmann::json raw = nlohmann::json::parse(detail.rawJSON);
    EXPECT_EQ(raw["librarySectionTitle"], "Films");
    EXPECT_EQ(raw["Ultra"]["blurHash"], "x");
    EXPECT_EQ(raw, nlohmann::json::parse(body)["MediaContainer"]["Metadata"][0]);

    media.clearFailures();
    // In this variant the single flag adds includeExtras and nothing else.
    EXPECT_EQ(api.getItemDetailsWithRawJSON(server(), "103", true).item.extras->size, 0);
    EXPECT_EQ(media.requests().back().target, "/library/metadata/103?includeExtras=1");
}

// Non-JSON, a non-object, no Metadata, an empty list and a non-object element are all
// invalidResponse with nothing printed.
TEST_F(ItemDetailsTest, RawJSONRefusesAnswersWithoutAnItem) {
    for (const std::string body :
         {"not json", R"([])", R"({"MediaContainer":{}})", R"({"MediaContainer":{"Metadata":[]}})",
          R"({"MediaContainer":{"Metadata":["x"]}})"}) {
        media.failPath("/library/metadata/101", FakeFailure::withStatus(200, body));
        StandardOutputCapture output;
        EXPECT_EQ(apiErrorOf([&] { (void)api.getItemDetailsWithRawJSON(server(), "101", false); })->errorCase(),
                  APIError::Case::invalidResponse)
            << body;
        EXPECT_EQ(output.text().find("decode error"), std::string::npos) << body;
    }
    // An element that is an object but has a wrongly typed key is the case that prints a decode
    // error.
    media.failPath("/library/metadata/101",
                   FakeFailure::withStatus(200, R"({"MediaContainer":{"Metadata":[{"ratingKey":101}]}})"));
    StandardOutputCapture output;
    EXPECT_EQ(apiErrorOf([&] { (void)api.getItemDetailsWithRawJSON(server(), "101", false); })->errorCase(),
              APIError::Case::invalidResponse);
    EXPECT_NE(output.text().find("getItemDetailsWithRawJSON decode error for 101: "), std::string::npos);
}

}  // namespace
}  // namespace korvessa::testing
