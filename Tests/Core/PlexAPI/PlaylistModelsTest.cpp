#include "DecodingTestSupport.h"

#include "PlexAPI/PlaylistMediaItem.h"
#include "PlexAPI/PlexPlaylist.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::PlexAPI::CreatePlaylistResponse;
using korvessa::PlexAPI::PlaylistItemsContainer;
using korvessa::PlexAPI::PlaylistMediaItem;
using korvessa::PlexAPI::PlaylistsContainer;
using korvessa::PlexAPI::JSONDecoding::decodeBody;
using korvessa::testing::expectKeyRules;
using korvessa::testing::inMetadataList;
using korvessa::testing::KeyRule;
using nlohmann::json;

const json kPlaylist = json::parse(R"({"ratingKey":"1001","key":"/playlists/1001/items","guid":"com.plexapp:1",
    "type":"playlist","title":"Road Trip","summary":"","smart":false,"playlistType":"audio","composite":"/c",
    "duration":3600000,"leafCount":12,"addedAt":1,"updatedAt":2})");

const json kEntry = json::parse(R"({"ratingKey":"601","key":"/library/metadata/601","guid":"plex://track/1",
    "type":"track","title":"So What","parentTitle":"Kind of Blue","grandparentTitle":"Miles Davis","index":1,
    "parentIndex":1,"Media":[{"Part":[{"file":"/music/so-what.flac"},{"file":"/music/other.flac"}]},
                             {"Part":[{"file":"/music/second-version.flac"}]}]})");

TEST(PlexPlaylist, KeyRules) {
    std::vector<KeyRule> rules{{"ratingKey", true, 1001}, {"title", true, 1}, {"smart", false, 0}};
    for (const char* key : {"key", "guid", "type", "summary", "playlistType", "composite"})
        rules.push_back({key, false, 1});
    for (const char* key : {"duration", "leafCount", "addedAt", "updatedAt"}) rules.push_back({key, false, "1"});
    expectKeyRules<PlaylistsContainer>(kPlaylist, inMetadataList(), rules);
}

TEST(PlaylistMediaItem, KeyRulesAndFilePathOfTheFirstPart) {
    std::vector<KeyRule> rules{{"ratingKey", true, 601}, {"key", true, 1}, {"type", true, 1}, {"title", true, 1}};
    for (const char* key : {"guid", "parentTitle", "grandparentTitle"}) rules.push_back({key, false, 1});
    for (const char* key : {"index", "parentIndex"}) rules.push_back({key, false, "1"});
    rules.push_back({"Media", false, json::object()});
    expectKeyRules<PlaylistItemsContainer>(kEntry, inMetadataList(), rules);

    const auto filePath = [](const json& media) {
        json entry = kEntry;
        entry["Media"] = media;
        return decodeBody<PlaylistItemsContainer>(inMetadataList()(entry).dump())
            .mediaContainer.metadata->front()
            .filePath();
    };
    EXPECT_EQ(filePath(kEntry["Media"]), "/music/so-what.flac");
    EXPECT_EQ(filePath(json::array()), std::nullopt);
    EXPECT_EQ(filePath(nullptr), std::nullopt);
    EXPECT_EQ(filePath(json::parse(R"([{"id":1},{"Part":[{"file":"/later.flac"}]}])")), std::nullopt);
    EXPECT_EQ(filePath(json::parse(R"([{"Part":[]}])")), std::nullopt);
}

TEST(CreatePlaylistResponse, CarriesTheNewRatingKey) {
    const auto created = decodeBody<CreatePlaylistResponse>(
        R"({"MediaContainer":{"size":2,"Metadata":[{"ratingKey":"77","title":"New"},{"ratingKey":"78"}]}})");
    EXPECT_EQ(created.mediaContainer.metadata->front().ratingKey, "77");
    EXPECT_FALSE(decodeBody<CreatePlaylistResponse>(R"({"MediaContainer":{}})").mediaContainer.metadata);
}

}  // namespace
