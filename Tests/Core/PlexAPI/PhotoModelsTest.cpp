#include "DecodingTestSupport.h"

#include "PlexAPI/PlexPhoto.h"
#include "PlexAPI/PlexPhotoAlbum.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::PlexAPI::PhotoAlbumsContainer;
using korvessa::PlexAPI::PhotosContainer;
using korvessa::PlexAPI::PlexPhoto;
using korvessa::PlexAPI::JSONDecoding::decodeBody;
using korvessa::testing::expectKeyRules;
using korvessa::testing::inMetadataList;
using korvessa::testing::KeyRule;
using nlohmann::json;

const json kPhotoAlbum = json::parse(R"({"ratingKey":"701","key":"/library/metadata/701/children","guid":"local://701",
    "type":"photo","title":"Holidays","summary":"","index":1,"addedAt":1,"updatedAt":2})");

const json kPhoto = json::parse(R"({"ratingKey":"801","key":"/library/metadata/801","guid":"local://801",
    "type":"photo","title":"Beach","titleSort":"beach","summary":"Sunny","originallyAvailableAt":"2020-07-01",
    "year":2020,"userRating":4,"thumb":"/t","addedAt":1,"updatedAt":2,
    "Media":[{"Part":[{"file":"C:\\Photos\\Beach.jpg"}]}],"Tag":[{"tag":"Sea"}],"autotag":[{"tag":"Sky"}],
    "Field":[{"name":"title","locked":"yes"},{"name":"summary","locked":1}]})");

TEST(PlexPhotoAlbum, KeyRulesAndPageCounters) {
    const auto page = decodeBody<PhotoAlbumsContainer>(
        json{{"MediaContainer", {{"totalSize", 250}, {"offset", 100}, {"Metadata", {kPhotoAlbum}}}}}.dump());
    EXPECT_EQ(page.mediaContainer.totalSize, 250);
    EXPECT_EQ(page.mediaContainer.metadata->front().summary, "");
    expectKeyRules<PhotoAlbumsContainer>(kPhotoAlbum, inMetadataList(),
                                         {{"ratingKey", true, 701},
                                          {"key", true, 1},
                                          {"type", true, 1},
                                          {"title", true, 1},
                                          {"guid", false, 1},
                                          {"summary", false, 1},
                                          {"index", false, "1"},
                                          {"addedAt", false, "1"},
                                          {"updatedAt", false, "2"}});
}

TEST(PlexPhoto, KeyRulesAndViews) {
    std::vector<KeyRule> rules{{"ratingKey", true, 801}, {"key", true, 1}, {"type", true, 1}, {"title", true, 1}};
    for (const char* key : {"guid", "titleSort", "summary", "originallyAvailableAt", "thumb"})
        rules.push_back({key, false, 1});
    for (const char* key : {"year", "addedAt", "updatedAt"}) rules.push_back({key, false, "1"});
    rules.push_back({"userRating", false, "4"});
    for (const char* key : {"Media", "Tag", "autotag", "Field"}) rules.push_back({key, false, "x"});
    expectKeyRules<PhotosContainer>(kPhoto, inMetadataList(), rules);

    const PlexPhoto photo =
        decodeBody<PhotosContainer>(inMetadataList()(kPhoto).dump()).mediaContainer.metadata->front();
    EXPECT_EQ(photo.filePaths(), std::vector<std::string>{"C:/Photos/Beach.jpg"});
    EXPECT_EQ(photo.tagNames(), std::vector<std::string>{"Sea"});
    EXPECT_EQ(photo.autoTagNames(), std::vector<std::string>{"Sky"});
    EXPECT_EQ(photo.lockedFieldNames(), std::set<std::string>{"summary"});

    json capitalised = kPhoto;
    capitalised["AutoTag"] = capitalised["autotag"];
    capitalised.erase("autotag");
    EXPECT_TRUE(decodeBody<PhotosContainer>(inMetadataList()(capitalised).dump())
                    .mediaContainer.metadata->front()
                    .autoTagNames()
                    .empty());
}

TEST(PlexPhoto, CustomMetadataMeansMoreThanTheFileName) {
    const auto photo = [](const json& changes) {
        json record = {{"ratingKey", "1"},
                       {"key", "/1"},
                       {"type", "photo"},
                       {"title", "Beach"},
                       {"Media", json::parse(R"([{"Part":[{"file":"C:\\Photos\\Beach.jpg"}]}])")},
                       {"autotag", json::parse(R"([{"tag":"Sky"}])")},
                       {"year", 2020},
                       {"titleSort", "x"}};
        record.update(changes);
        return decodeBody<PhotosContainer>(inMetadataList()(record).dump()).mediaContainer.metadata->front();
    };
    const struct {
        json changes;
        bool custom;
    } cases[] = {
        {json::object(), false},
        {{{"title", "Beach at sunset"}}, true},
        {{{"summary", ""}}, false},
        {{{"summary", "Sunny"}}, true},
        {{{"originallyAvailableAt", "2020-07-01"}}, true},
        {{{"userRating", 0}}, false},
        {{{"userRating", 0.5}}, true},
        {{{"Tag", json::parse(R"([{"tag":"Sea"}])")}}, true},
        {{{"Media", nullptr}, {"title", "Anything"}}, false},
        {{{"Media", json::parse(R"([{"Part":[{"file":"/p/archive.tar.gz"}]}])")}, {"title", "archive.tar"}}, false},
    };
    for (const auto& expected : cases)
        EXPECT_EQ(photo(expected.changes).hasCustomMetadata(), expected.custom) << expected.changes;
}

}  // namespace
