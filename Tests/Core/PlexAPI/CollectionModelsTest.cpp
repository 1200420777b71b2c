/*
 * Tests decoding of collections and preference settings. expectKeyRules checks per-key rules on a
 * full fixture, alongside the leniency for smart and text years, lower-case keys being ignored,
 * error paths and case, and the derived views over labels, locked fields and preferences. A bare
 * collection is also checked, for which every view is empty.
 */
#include "DecodingTestSupport.h"

#include "PlexAPI/LibraryPreferences.h"
#include "PlexAPI/PlexCollection.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::PlexAPI::CollectionsContainer;
using korvessa::PlexAPI::LibraryPrefsContainer;
using korvessa::PlexAPI::PlexCollection;
using korvessa::PlexAPI::JSONDecoding::decodeBody;
using korvessa::testing::decodingFailure;
using korvessa::testing::expectKeyRules;
using korvessa::testing::inMetadataList;
using korvessa::testing::KeyRule;
using nlohmann::json;

// The fixture has edge cases on purpose: a setting with neither default nor value, a second
// collectionSort entry, and a Field without locked.
const json kCollection = json::parse(R"({"ratingKey":"901","key":"/library/collections/901/children",
    "guid":"collection://901","type":"collection","title":"Marvel","titleSort":"Marvel 01","summary":"Heroes",
    "contentRating":"PG-13","subtype":"movie","thumb":"/t","art":"/a","addedAt":1,"updatedAt":2,"childCount":23,
    "smart":"1","content":"/library/sections/1/all","maxYear":"2019","minYear":"2008",
    "Label":[{"tag":"Franchise"},{"tag":"Verse"}],
    "Preferences":{"Setting":[
        {"id":"collectionMode","label":"Mode","type":"int","default":"-1"},
        {"id":"collectionSort","label":"Sort","type":"int","default":"0","value":"1"},
        {"id":"collectionFilterBasedOnUser","label":"Filter","type":"bool","default":"0","value":"0"},
        {"id":"empty","label":"Nothing","type":"text"},
        {"id":"collectionSort","label":"Sort again","type":"int","value":"2"}]},
    "Field":[{"name":"titleSort","locked":true},{"name":"thumb"}]})");

const json kSetting = json::parse(
    R"({"id":"collectionMode","label":"Mode","summary":"s","type":"int","default":"-1","value":"0",
        "hidden":false,"advanced":true,"enumValues":"-1:Default|0:Hide"})");

TEST(PlexCollection, KeyRulesWithLenientSmartAndTextYears) {
    // Each rule pairs a key with whether it is required and a value of another JSON type than the
    // fixture's, e.g. 901 for the string "901" or "1" for the number addedAt.
    std::vector<KeyRule> rules{{"ratingKey", true, 901}, {"key", true, 1}, {"type", true, 1}, {"title", true, 1}};
    for (const char* key : {"guid", "titleSort", "summary", "contentRating", "subtype", "thumb", "art", "content",
                            "maxYear", "minYear"}) {
        rules.push_back({key, false, 1999});
    }
    for (const char* key : {"addedAt", "updatedAt", "childCount"}) rules.push_back({key, false, "1"});
    for (const char* key : {"Label", "Field"}) rules.push_back({key, false, json::object()});
    rules.push_back({"Preferences", false, json::array()});
    expectKeyRules<CollectionsContainer>(kCollection, inMetadataList(), rules);

    // smart decodes to 1 from both the number 1 and the string "1".
    for (const json& smart : {json(1), json("1")}) {
        json collection = kCollection;
        collection["smart"] = smart;
        EXPECT_EQ(decodeBody<CollectionsContainer>(inMetadataList()(collection).dump())
                      .mediaContainer.metadata->front()
                      .smart->value,
                  1);
    }
    json lowerCase = kCollection;
    for (const char* key : {"Label", "Preferences", "Field"}) {
        // Lower-cases the first letter, e.g. "Label" becomes "label". Those keys are not read, so
        // the lists stay unset and matching is case-sensitive.
        lowerCase[std::string(1, static_cast<char>(std::tolower(key[0]))) + (key + 1)] = lowerCase[key];
        lowerCase.erase(key);
    }
    const PlexCollection ignored =
        decodeBody<CollectionsContainer>(inMetadataList()(lowerCase).dump()).mediaContainer.metadata->front();
    EXPECT_FALSE(ignored.label || ignored.preferences || ignored.field);
    // A label entry without tag fails, and the error path names the exact entry and key.
    EXPECT_EQ(decodingFailure<CollectionsContainer>(R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/1",
        "type":"collection","title":"C","Label":[{"name":"x"}]}]}})")
                  .path(),
              "MediaContainer.Metadata[0].Label[0].tag");
}

TEST(PreferenceSetting, KeyRulesOfEveryPreferenceList) {
    const auto inCollection = [](json setting) {
        return inMetadataList()(json{{"ratingKey", "1"},
                                     {"key", "/1"},
                                     {"type", "collection"},
                                     {"title", "C"},
                                     {"Preferences", {{"Setting", {std::move(setting)}}}}});
    };
    const auto inSection = [](json setting) { return json{{"MediaContainer", {{"Setting", {std::move(setting)}}}}}; };
    // The same rules are applied inside a collection's Preferences.Setting and inside a library
    // prefs container's Setting list.
    const std::vector<KeyRule> rules{{"id", true, 1},       {"label", true, 1},       {"type", true, 1},
                                     {"summary", false, 1}, {"default", false, -1},   {"value", false, true},
                                     {"hidden", false, 0},  {"advanced", false, "1"}, {"enumValues", false, 1}};
    expectKeyRules<CollectionsContainer>(kSetting, inCollection, rules);
    expectKeyRules<LibraryPrefsContainer>(kSetting, inSection, rules);

    const auto section = decodeBody<LibraryPrefsContainer>(inSection(kSetting).dump());
    // The JSON key "default" lands in defaultValue.
    EXPECT_EQ(section.mediaContainer.setting->front().defaultValue, "-1");
    EXPECT_EQ(section.mediaContainer.setting->front().advanced, true);
    EXPECT_FALSE(decodeBody<LibraryPrefsContainer>(R"({"MediaContainer":{}})").mediaContainer.setting);
    // The top-level key is case-sensitive too: "mediaContainer" counts as missing.
    EXPECT_EQ(decodingFailure<LibraryPrefsContainer>(R"({"mediaContainer":{}})").errorCase(),
              korvessa::PlexAPI::JSONError::Case::missingKey);
}

TEST(PlexCollection, DerivedViews) {
    const PlexCollection collection =
        decodeBody<CollectionsContainer>(inMetadataList()(kCollection).dump()).mediaContainer.metadata->front();
    EXPECT_EQ(collection.labelNames(), (std::vector<std::string>{"Franchise", "Verse"}));
    // Only fields with locked true are listed; thumb has no locked flag and is left out.
    EXPECT_EQ(collection.lockedFieldNames(), std::set<std::string>{"titleSort"});
    // Each setting gives its value, or its default when it has no value. The later collectionSort
    // entry replaces the earlier one, giving "2", and "empty" has neither, so it is dropped.
    EXPECT_EQ(collection.preferenceValues(),
              (std::map<std::string, std::string>{
                  {"collectionMode", "-1"}, {"collectionSort", "2"}, {"collectionFilterBasedOnUser", "0"}}));
    // collectionMode and collectionFilterBasedOnUser equal their defaults ("-1" and "0"), so
    // collectionSort is the only entry kept.
    EXPECT_EQ(collection.nonDefaultPreferences(), (std::map<std::string, std::string>{{"collectionSort", "2"}}));

    const PlexCollection bare =
        decodeBody<CollectionsContainer>(
            R"({"MediaContainer":{"Metadata":[{"ratingKey":"1","key":"/1","type":"collection","title":"C"}]}})")
            .mediaContainer.metadata->front();
    EXPECT_TRUE(bare.labelNames().empty());
    EXPECT_TRUE(bare.lockedFieldNames().empty());
    EXPECT_TRUE(bare.preferenceValues().empty());
    EXPECT_TRUE(bare.nonDefaultPreferences().empty());
}

}  // namespace
