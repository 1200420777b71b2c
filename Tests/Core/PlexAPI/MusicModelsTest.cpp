#include "DecodingTestSupport.h"

#include "PlexAPI/PlexAlbum.h"
#include "PlexAPI/PlexTrack.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::PlexAPI::AlbumsContainer;
using korvessa::PlexAPI::PlexTrack;
using korvessa::PlexAPI::TracksContainer;
using korvessa::PlexAPI::JSONDecoding::decodeBody;
using korvessa::testing::expectKeyRules;
using korvessa::testing::inMetadataList;
using korvessa::testing::KeyRule;
using nlohmann::json;

const json kMusicAlbum =
    json::parse(R"({"ratingKey":"501","key":"/library/metadata/501/children","parentRatingKey":"500",
    "type":"album","title":"Kind of Blue","guid":"plex://album/1","parentTitle":"Miles Davis","year":1959,
    "summary":"Modal.","thumb":"/t","addedAt":1,"userRating":8,"leafCount":5})");

const json kTrack = json::parse(R"({"ratingKey":"601","key":"/library/metadata/601","parentRatingKey":"501",
    "grandparentRatingKey":"500","type":"track","title":"So What","guid":"plex://track/1","parentGuid":"plex://album/1",
    "grandparentGuid":"plex://artist/1","parentTitle":"Kind of Blue","grandparentTitle":"Miles Davis","index":1,
    "duration":562000,"userRating":9.5,
    "Media":[{"Part":[{"file":"C:\\Music\\So What.flac"},{"key":"/p"}]}],
    "Mood":[{"tag":"Cool"}],"Genre":[{"tag":"Jazz"},{"tag":"Modal"}],"Collection":[{"tag":"Essentials"}],
    "Field":[{"name":"title","locked":true}]})");

TEST(PlexAlbum, KeyRulesAndRatingAsReal) {
    const auto albums = decodeBody<AlbumsContainer>(inMetadataList()(kMusicAlbum).dump());
    EXPECT_EQ(albums.mediaContainer.metadata->front().userRating, 8.0);
    std::vector<KeyRule> rules{{"ratingKey", true, 501}, {"key", true, 1}, {"type", true, 1}, {"title", true, 1}};
    for (const char* key : {"parentRatingKey", "guid", "parentTitle", "summary", "thumb"})
        rules.push_back({key, false, 1});
    for (const char* key : {"year", "addedAt", "leafCount"}) rules.push_back({key, false, "1"});
    rules.push_back({"userRating", false, "8"});
    expectKeyRules<AlbumsContainer>(kMusicAlbum, inMetadataList(), rules);
}

TEST(PlexTrack, KeyRulesAndViews) {
    std::vector<KeyRule> rules{{"ratingKey", true, 601}, {"key", true, 1}, {"type", true, 1}, {"title", true, 1}};
    for (const char* key : {"parentRatingKey", "grandparentRatingKey", "guid", "parentGuid", "grandparentGuid",
                            "parentTitle", "grandparentTitle"}) {
        rules.push_back({key, false, 1});
    }
    rules.push_back({"index", false, "1"});
    rules.push_back({"duration", false, "562000"});
    rules.push_back({"userRating", false, true});
    for (const char* key : {"Media", "Mood", "Genre", "Collection", "Field"}) rules.push_back({key, false, 1});
    expectKeyRules<TracksContainer>(kTrack, inMetadataList(), rules);

    const PlexTrack track =
        decodeBody<TracksContainer>(inMetadataList()(kTrack).dump()).mediaContainer.metadata->front();
    EXPECT_EQ(track.moodNames(), std::vector<std::string>{"Cool"});
    EXPECT_EQ(track.genreNames(), (std::vector<std::string>{"Jazz", "Modal"}));
    EXPECT_EQ(track.collectionNames(), std::vector<std::string>{"Essentials"});
    EXPECT_EQ(track.lockedFieldNames(), std::set<std::string>{"title"});
    EXPECT_EQ(track.filePaths(), std::vector<std::string>{"C:/Music/So What.flac"});

    json bare = kTrack;
    bare.erase("Media");
    bare.erase("Mood");
    const PlexTrack plain = decodeBody<TracksContainer>(inMetadataList()(bare).dump()).mediaContainer.metadata->front();
    EXPECT_TRUE(plain.filePaths().empty());
    EXPECT_TRUE(plain.moodNames().empty());
}

}  // namespace
