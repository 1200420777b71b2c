/*
 * Tests how a detailed metadata item is decoded from JSON and the views built on the decoded item.
 * kMovie is one full movie fixture; decodeItem wraps an item in a metadata list, serialises it and
 * decodes it as a DetailedItemContainer. The tests cover field values, which keys are required or
 * type-checked, and that a bad nested record fails the whole document at its path. They also check
 * that an absent list differs from an empty one, and the derived views: tag names, cast, locked
 * fields, preferences, streams, languages, file paths and the HDR, Dolby Vision and SDH tests.
 */
#include "DecodingTestSupport.h"

#include "PlexAPI/PlexDetailedItem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::PlexAPI::DetailedItemContainer;
using korvessa::PlexAPI::PlexDetailedItem;
using korvessa::PlexAPI::JSONDecoding::decodeBody;
using korvessa::testing::decodingFailure;
using korvessa::testing::expectKeyRules;
using korvessa::testing::inMetadataList;
using korvessa::testing::KeyRule;
using nlohmann::json;

// The fixture holds edge cases the tests rely on. A stray "sortTitle" key sits beside "titleSort",
// and a Label, a Field and a Setting are each duplicated. A Role has no role and a Location has no
// path. One stream has no streamType, DOVIPresent appears both as a Boolean and as 1, and forced
// is a string. A second Media has one part with only a file and one with only an id.
const json kMovie = json::parse(R"json({
  "ratingKey":"2001","key":"/library/metadata/2001","guid":"plex://movie/5d7768","type":"movie","title":"Arrival",
  "originalTitle":"Story of Your Life","titleSort":"Arrival 2016","sortTitle":"ignored","summary":"Linguist.",
  "tagline":"Why are they here?","year":2016,"thumb":"/t","art":"/a","addedAt":1600000000,"updatedAt":1600000500,
  "contentRating":"PG-13","studio":"Lava Bear","originallyAvailableAt":"2016-11-11","rating":9.4,
  "ratingImage":"rottentomatoes://image.rating.ripe","audienceRating":8,"userRating":10,"viewCount":2,
  "viewOffset":5000,"lastViewedAt":1700000000,"lastRatedAt":1700000001,"duration":6960000,
  "Genre":[{"tag":"Drama"},{"tag":"Science Fiction"}],"Director":[{"tag":"Denis Villeneuve","id":7}],
  "Writer":[{"tag":"Eric Heisserer"}],"Country":[{"tag":"United States of America"}],
  "Collection":[{"tag":"Linguistics"}],"Label":[{"tag":"4K"},{"tag":"4K"}],
  "Role":[{"tag":"Amy Adams","role":"Louise Banks"},{"tag":"Uncredited"}],
  "Field":[{"name":"title","locked":true},{"name":"titleSort","locked":1},{"name":"summary","locked":0},
           {"name":"genre"},{"name":"title","locked":true}],
  "Guid":[{"id":"imdb://tt2543164"},{"id":"tmdb://329865"}],"Location":[{"path":"/movies/Arrival (2016)"},{}],
  "Extras":{"size":1,"Metadata":[{"ratingKey":"9","type":"clip","subtype":"trailer","title":"Trailer"}]},
  "Preferences":{"Setting":[
     {"id":"languageOverride","label":"Language","type":"text","default":"","value":"de"},
     {"id":"useOriginalTitle","label":"Original title","type":"int","default":"-1","hidden":false,"advanced":true,
      "enumValues":"-1:Default|0:No|1:Yes"},
     {"id":"noValue","label":"Neither","type":"bool"},
     {"id":"languageOverride","label":"Again","type":"text","value":"fr"}]},
  "Media":[
    {"id":1,"duration":6960000,"bitrate":24000,"width":3840,"height":1608,"aspectRatio":2.39,"audioChannels":6,
     "audioCodec":"eac3","audioProfile":"dolby digital plus","videoCodec":"hevc","videoResolution":"4k",
     "container":"mkv","videoFrameRate":"24p",
     "Part":[{"id":11,"key":"/library/parts/11/file.mkv","duration":6960000,"file":"D:\\Movies\\Arrival.mkv",
              "size":30000000000,"container":"mkv","Stream":[
        {"id":100,"streamType":1,"codec":"hevc","displayTitle":"4K DoVi/HDR10 (HEVC Main 10)","bitDepth":10,
         "width":3840,"height":1608,"colorTrc":"SMPTE2084","colorPrimaries":"bt2020","DOVIPresent":true,
         "DOVIProfile":8,"frameRate":23.976,"scanType":"progressive"},
        {"id":101,"streamType":2,"codec":"eac3","languageTag":"en","language":"English","channels":6,
         "audioChannelLayout":"5.1(side)","bitrate":768,"samplingRate":48000,"DOVIPresent":1},
        {"id":102,"streamType":2,"codec":"ac3","languageTag":"en","language":"English"},
        {"id":103,"streamType":2,"codec":"ac3","language":"Deutsch","languageCode":"deu"},
        {"id":104,"streamType":3,"codec":"srt","languageTag":"en","displayTitle":"English (SRT)","forced":"1",
         "hearingImpaired":0},
        {"id":105,"codec":"unknown","languageTag":"xx"}]}]},
    {"id":2,"Part":[{"file":"D:\\Movies\\Arrival.1080p.mkv"},{"id":13}]}]
})json");

// front() is not checked; this holds because inMetadataList puts exactly the one given item into
// the list.
PlexDetailedItem decodeItem(const json& item) {
    return decodeBody<DetailedItemContainer>(inMetadataList()(item).dump()).mediaContainer.metadata->front();
}

TEST(PlexDetailedItem, DecodesEveryPartOfAFullDetail) {
    const PlexDetailedItem item = decodeItem(kMovie);
    EXPECT_EQ(item.ratingKey, "2001");
    // sortTitle is filled from "titleSort", not from the fixture's "sortTitle" key, whose value
    // "ignored" never appears.
    EXPECT_EQ(item.sortTitle, "Arrival 2016");
    // The JSON integers 8 and 10 are accepted into floating-point rating fields.
    EXPECT_EQ(item.audienceRating, 8.0);
    EXPECT_EQ(item.userRating, 10.0);
    EXPECT_EQ(item.duration, 6960000);
    EXPECT_EQ(item.role->at(1).role, std::nullopt);
    EXPECT_EQ(item.locations->at(1).path, std::nullopt);
    EXPECT_EQ(item.extras->metadata->front().subtype, "trailer");
    EXPECT_EQ(item.preferences->setting->at(1).enumValues, "-1:Default|0:No|1:Yes");
    EXPECT_EQ(item.preferences->setting->at(1).advanced, true);
    const auto& part = item.media->front().part->front();
    // 30000000000 is beyond the 32-bit range, so size must hold a 64-bit value.
    EXPECT_EQ(part.size, 30000000000);
    EXPECT_EQ(item.media->front().aspectRatio, 2.39);
    const auto& video = part.stream->front();
    EXPECT_EQ(video.DOVIPresent->value, 0);  // a JSON true is no integer
    EXPECT_EQ(video.DOVIProfile, 8);
    // frameRate accepts a number and keeps it as text, so 23.976 reads back as "23.976".
    EXPECT_EQ(video.frameRate->value, "23.976");
    // forced is the string "1" in the fixture and still reads as the integer 1.
    EXPECT_EQ(part.stream->at(4).forced->value, 1);
    EXPECT_EQ(part.stream->at(4).hearingImpaired->value, 0);
    // The subtitle stream has no closedCaptions key, so the optional stays empty.
    EXPECT_FALSE(part.stream->at(4).closedCaptions);
}

// Each rule names a key, whether decoding requires it, and a value whose JSON type differs from
// the fixture's. Only ratingKey, key, type and title are required. String keys get a number,
// counts get the string "5", ratings get "9.4", lists get "x", Extras gets an array, and
// Preferences gets a string. parentTitle, index and leafCount are absent from kMovie.
TEST(PlexDetailedItem, KeyRules) {
    std::vector<KeyRule> rules{{"ratingKey", true, 2001}, {"key", true, 1}, {"type", true, 1}, {"title", true, 1}};
    for (const char* key : {"guid", "parentTitle", "titleSort", "summary", "contentRating", "originallyAvailableAt"}) {
        rules.push_back({key, false, 5});
    }
    for (const char* key : {"index", "year", "addedAt", "viewCount", "duration", "leafCount"}) {
        rules.push_back({key, false, "5"});
    }
    for (const char* key : {"rating", "audienceRating", "userRating"}) rules.push_back({key, false, "9.4"});
    for (const char* key : {"Genre", "Role", "Media", "Field", "Guid", "Location"}) rules.push_back({key, false, "x"});
    rules.push_back({"Extras", false, json::array()});
    rules.push_back({"Preferences", false, "x"});
    expectKeyRules<DetailedItemContainer>(kMovie, inMetadataList(), rules);
}

// Each case overwrites one nested value through a JSON pointer and expects decoding to fail. The
// reported path is the full dotted path under MediaContainer.Metadata[0], so a broken tag,
// setting, media, part or stream is not skipped. Numeric text is rejected where a number is
// expected ("2.39", "6", "8"). Setting value and default must be strings, and a null label fails.
TEST(PlexDetailedItem, NestedRecordsFailTheWholeDocument) {
    const struct {
        const char* pointer;
        json value;
        const char* path;
    } cases[] = {
        {"/Genre/0", json::object(), "Genre[0].tag"},
        {"/Role/0", json{{"role", "x"}}, "Role[0].tag"},
        {"/Field/0", json{{"locked", true}}, "Field[0].name"},
        {"/Guid/1", json::object(), "Guid[1].id"},
        {"/Preferences/Setting/0/value", 3, "Preferences.Setting[0].value"},
        {"/Preferences/Setting/0/default", false, "Preferences.Setting[0].default"},
        {"/Preferences/Setting/1/label", nullptr, "Preferences.Setting[1].label"},
        {"/Media/0/aspectRatio", "2.39", "Media[0].aspectRatio"},
        {"/Media/0/Part/0/file", 7, "Media[0].Part[0].file"},
        {"/Media/0/Part/0/Stream/1/channels", "6", "Media[0].Part[0].Stream[1].channels"},
        {"/Media/0/Part/0/Stream/0/DOVIProfile", "8", "Media[0].Part[0].Stream[0].DOVIProfile"},
    };
    for (const auto& change : cases) {
        json item = kMovie;
        // Indexing by json_pointer replaces the element in place; "/Genre/0" turns the first genre
        // into {} with no tag.
        item[json::json_pointer(change.pointer)] = change.value;
        // Streaming the pointer labels a failing case in the test output.
        EXPECT_EQ(decodingFailure<DetailedItemContainer>(inMetadataList()(item).dump()).path(),
                  std::string("MediaContainer.Metadata[0].") + change.path)
            << change.pointer;
    }
}

// An erased key decodes to an empty optional, while an explicit [] decodes to an engaged, empty
// list.
TEST(PlexDetailedItem, AbsentAndEmptyListsDiffer) {
    json item = kMovie;
    item.erase("Genre");
    item["Label"] = json::array();
    // An Extras object with only a size keeps that size but leaves its metadata list absent.
    item["Extras"] = {{"size", 0}};
    const PlexDetailedItem decoded = decodeItem(item);
    EXPECT_FALSE(decoded.genre);
    EXPECT_TRUE(decoded.label && decoded.label->empty());
    EXPECT_EQ(decoded.extras->size, 0);
    EXPECT_FALSE(decoded.extras->metadata);
    // A view over an absent list yields an empty vector rather than failing.
    EXPECT_TRUE(decoded.genreNames().empty());
    // A container with no Metadata key decodes without error, leaving metadata empty.
    EXPECT_FALSE(decodeBody<DetailedItemContainer>(R"({"MediaContainer":{}})").mediaContainer.metadata);
}

TEST(PlexDetailedItemViews, TagsCastFieldsAndPreferences) {
    const PlexDetailedItem item = decodeItem(kMovie);
    EXPECT_EQ(item.genreNames(), (std::vector<std::string>{"Drama", "Science Fiction"}));
    // Label names keep duplicates and their order, so "4K" appears twice.
    EXPECT_EQ(item.labelNames(), (std::vector<std::string>{"4K", "4K"}));
    EXPECT_EQ(item.directorNames(), std::vector<std::string>{"Denis Villeneuve"});
    // The fixture has no Similar key, so the view is empty.
    EXPECT_TRUE(item.similarNames().empty());
    // A Role without a role keeps its tag and pairs it with an empty optional.
    EXPECT_EQ(item.roleEntries(),
              (std::vector<PlexDetailedItem::RoleEntry>{{"Amy Adams", "Louise Banks"}, {"Uncredited", std::nullopt}}));
    // "locked" counts when it is true or 1, but not when it is 0 or missing, so summary and genre
    // are left out. The set collapses the repeated "title".
    EXPECT_EQ(item.lockedFieldNames(), (std::set<std::string>{"title", "titleSort"}));
    // The later languageOverride ("fr") wins over the earlier one ("de"). useOriginalTitle has no
    // value, so its default "-1" is used. noValue has neither a value nor a default and is left
    // out.
    EXPECT_EQ(item.preferenceValues(),
              (std::map<std::string, std::string>{{"languageOverride", "fr"}, {"useOriginalTitle", "-1"}}));
}

TEST(PlexDetailedItemViews, StreamsLanguagesAndFiles) {
    const PlexDetailedItem item = decodeItem(kMovie);
    // The six streams all come from the first Media; the second Media's parts have no Stream
    // lists.
    EXPECT_EQ(item.allStreams().size(), 6U);
    // Stream 105 has no streamType, so the video, audio and subtitle lists together hold 5 of the
    // 6 streams.
    EXPECT_EQ(item.videoStreams().size(), 1U);
    EXPECT_EQ(item.audioStreams().size(), 3U);
    EXPECT_EQ(item.subtitleStreams().size(), 1U);
    EXPECT_TRUE(item.isHDR());            // "SMPTE2084" lower-cased
    EXPECT_FALSE(item.hasDolbyVision());  // the video stream's flag is a Boolean, which reads as 0
    // The only subtitle has hearingImpaired 0, no closedCaptions and the title "English (SRT)", so
    // nothing marks it as SDH.
    EXPECT_FALSE(item.hasSDHSubtitles());
    // Each audio stream contributes its languageTag, or its language when there is no tag. So 101
    // and 102 give "en" and 103 gives "Deutsch". Duplicates are dropped, and "Deutsch" comes first
    // because 'D' sorts before 'e'.
    EXPECT_EQ(item.audioLanguages(), (std::vector<std::string>{"Deutsch", "en"}));
    EXPECT_EQ(item.subtitleLanguages(), std::vector<std::string>{"en"});
    // Backslashes become forward slashes. The part with only an id has no file and adds nothing.
    EXPECT_EQ(item.filePaths(), (std::vector<std::string>{"D:/Movies/Arrival.mkv", "D:/Movies/Arrival.1080p.mkv"}));
}

TEST(PlexDetailedItemViews, VideoAndSubtitleTests) {
    // Builds an item with just the four required keys, one Media and one Part holding the given
    // streams.
    const auto itemWith = [](const json& streams) {
        json item = {{"ratingKey", "1"}, {"key", "/1"}, {"type", "movie"}, {"title", "T"}};
        item["Media"] = {{{"Part", {{{"Stream", streams}}}}}};
        return decodeItem(item);
    };
    // Each case gives the streams and the expected Dolby Vision, HDR and SDH results. DOVIPresent
    // counts only on a video stream and accepts the string "1". colorTrc must match exactly, so
    // "smpte2084-ish" fails, and it counts only on video. SDH comes from a title match, even with
    // hearingImpaired 0, or from closedCaptions "2". The title "Accented" also counts, but only on
    // subtitle streams.
    const struct {
        json streams;
        bool dolbyVision, hdr, sdh;
    } cases[] = {
        {json::parse(R"([{"streamType":1,"DOVIPresent":"1"}])"), true, false, false},
        {json::parse(R"([{"streamType":2,"DOVIPresent":1}])"), false, false, false},
        {json::parse(R"([{"streamType":1,"colorTrc":"arib-std-b67"}])"), false, true, false},
        {json::parse(R"([{"streamType":1,"colorTrc":"smpte2084-ish"}])"), false, false, false},
        {json::parse(R"([{"streamType":2,"colorTrc":"smpte428"}])"), false, false, false},
        {json::parse(R"json([{"streamType":3,"hearingImpaired":0,"displayTitle":"English SDH (SRT)"}])json"), false,
         false, true},
        {json::parse(R"([{"streamType":3,"closedCaptions":"2"}])"), false, false, true},
        {json::parse(R"([{"streamType":3,"displayTitle":"Accented"}])"), false, false, true},
        {json::parse(R"([{"streamType":3}])"), false, false, false},
        {json::parse(R"([{"streamType":2,"displayTitle":"SDH"}])"), false, false, false},
    };
    for (const auto& expected : cases) {
        const PlexDetailedItem item = itemWith(expected.streams);
        EXPECT_EQ(item.hasDolbyVision(), expected.dolbyVision) << expected.streams;
        EXPECT_EQ(item.isHDR(), expected.hdr) << expected.streams;
        EXPECT_EQ(item.hasSDHSubtitles(), expected.sdh) << expected.streams;
    }
    // An item without Media has no streams or files, so every list view is empty and every test is
    // false.
    const PlexDetailedItem bare =
        decodeItem(json{{"ratingKey", "1"}, {"key", "/1"}, {"type", "movie"}, {"title", "T"}});
    EXPECT_TRUE(bare.allStreams().empty());
    EXPECT_TRUE(bare.audioLanguages().empty());
    EXPECT_TRUE(bare.filePaths().empty());
    EXPECT_FALSE(bare.isHDR() || bare.hasDolbyVision() || bare.hasSDHSubtitles());
}

}  // namespace
