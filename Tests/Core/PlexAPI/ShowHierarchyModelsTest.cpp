/*
 * Checks how seasons and episodes decode from a MediaContainer JSON body, and what helper views an
 * episode offers. kSeason and kEpisode are complete items; inMetadataList wraps one into a
 * container. expectKeyRules varies each listed key to confirm which keys are required and which
 * wrong-typed values are refused. The remaining assertions trace decoded values through the
 * episode's name, locked-field and file-path helpers, and through empty and null input.
 */
#include "DecodingTestSupport.h"

#include "PlexAPI/PlexEpisode.h"
#include "PlexAPI/PlexSeason.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::PlexAPI::EpisodesContainer;
using korvessa::PlexAPI::PlexEpisode;
using korvessa::PlexAPI::SeasonsContainer;
using korvessa::PlexAPI::JSONDecoding::decodeBody;
using korvessa::testing::expectKeyRules;
using korvessa::testing::inMetadataList;
using korvessa::testing::KeyRule;
using nlohmann::json;

// The Field list with a locked title is what the decoded field member is checked against.
const json kSeason = json::parse(R"({"ratingKey":"301","key":"/library/metadata/301/children","parentRatingKey":"300",
    "type":"season","title":"Season 1","index":1,"leafCount":10,"thumb":"/t","art":"/a",
    "Field":[{"name":"title","locked":true}]})");

// The file path is a Windows share path written with JSON escapes; the second Part has no file.
// The Field list names title twice, once with locked as the number 1.
const json kEpisode = json::parse(R"({"ratingKey":"401","key":"/library/metadata/401","parentRatingKey":"301",
    "grandparentRatingKey":"300","type":"episode","title":"Pilot","grandparentTitle":"The Show","parentTitle":"Season 1",
    "contentRating":"TV-14","summary":"It begins.","index":1,"parentIndex":1,"year":2008,"thumb":"/t","art":"/a",
    "duration":2880000,"originallyAvailableAt":"2008-01-20","addedAt":1,"updatedAt":2,
    "Media":[{"Part":[{"file":"\\\\nas\\tv\\Pilot.mkv"},{"id":3}]}],
    "Director":[{"tag":"A"},{"tag":"B"}],"Writer":[{"tag":"W"}],
    "Field":[{"name":"title","locked":true},{"name":"summary","locked":false},{"name":"title","locked":1}]})");

TEST(PlexSeason, KeyRulesWithTheSeasonNumberRequired) {
    const auto seasons = decodeBody<SeasonsContainer>(inMetadataList()(kSeason).dump());
    EXPECT_EQ(seasons.mediaContainer.metadata->front().index, 1);
    EXPECT_EQ(seasons.mediaContainer.metadata->front().field->front().name, "title");
    // Each rule gives a key, whether it must be present, and a value of the wrong type for it. The
    // season number index is required here, unlike index on an episode.
    expectKeyRules<SeasonsContainer>(kSeason, inMetadataList(),
                                     {{"ratingKey", true, 301},
                                      {"key", true, 1},
                                      {"type", true, 1},
                                      {"title", true, 1},
                                      {"index", true, "1"},
                                      {"parentRatingKey", false, 300},
                                      {"leafCount", false, "10"},
                                      {"thumb", false, 1},
                                      {"art", false, 1},
                                      {"Field", false, json::object()}});
    // Index 0 must decode as 0, so zero is not taken as a missing season number.
    json seasonZero = kSeason;
    seasonZero["index"] = 0;
    EXPECT_EQ(decodeBody<SeasonsContainer>(inMetadataList()(seasonZero).dump()).mediaContainer.metadata->front().index,
              0);
    // A container without Metadata leaves metadata unset instead of failing.
    EXPECT_FALSE(decodeBody<SeasonsContainer>(R"({"MediaContainer":{"size":0}})").mediaContainer.metadata);
}

TEST(PlexEpisode, KeyRulesAndViews) {
    // Only these four keys are required for an episode; every other key is optional.
    std::vector<KeyRule> rules{{"ratingKey", true, 401}, {"key", true, 1}, {"type", true, 1}, {"title", true, 1}};
    for (const char* key : {"parentRatingKey", "grandparentRatingKey", "grandparentTitle", "parentTitle",
                            "contentRating", "summary", "thumb", "art", "originallyAvailableAt"}) {
        rules.push_back({key, false, 1});
    }
    for (const char* key : {"index", "parentIndex", "year", "addedAt", "updatedAt"}) rules.push_back({key, false, "1"});
    // duration must be an integer: 2880000.5 is refused even though it is a number.
    rules.push_back({"duration", false, 2880000.5});
    for (const char* key : {"Media", "Director", "Writer", "Field"}) rules.push_back({key, false, "x"});
    expectKeyRules<EpisodesContainer>(kEpisode, inMetadataList(), rules);

    const PlexEpisode episode =
        decodeBody<EpisodesContainer>(inMetadataList()(kEpisode).dump()).mediaContainer.metadata->front();
    EXPECT_EQ(episode.directorNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(episode.writerNames(), std::vector<std::string>{"W"});
    // Only title is locked; it appears once in the set even though Field names it twice, and the
    // unlocked summary is absent.
    EXPECT_EQ(episode.lockedFieldNames(), std::set<std::string>{"title"});
    // Backslashes become forward slashes, and the Part without a file adds nothing.
    EXPECT_EQ(episode.filePaths(), std::vector<std::string>{"//nas/tv/Pilot.mkv"});

    // A minimal episode: summary given as null decodes as absent, and missing Director and Media
    // lists give empty views instead of errors.
    const PlexEpisode bare =
        decodeBody<EpisodesContainer>(
            R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/1","type":"episode","title":"T","summary":null}]}})")
            .mediaContainer.metadata->front();
    EXPECT_FALSE(bare.summary);
    EXPECT_TRUE(bare.directorNames().empty());
    EXPECT_TRUE(bare.filePaths().empty());
}

}  // namespace
