/*
 * Checks how a library job's configuration is written to JSON text and read back. Writing emits
 * the twelve keys of kAlwaysWritten even at their defaults and each of seventeen optional keys
 * only when set; reading treats a missing or null key as the default, ignores unknown keys and
 * throws JobCodingError when any value has the wrong form. fullConfiguration and optionalFields
 * let the round-trip test try the full value and then each optional field unset in turn.
 */
#include "Jobs/LibraryJobConfiguration.h"

#include "Jobs/JobCodingError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using korvessa::JobCodingError;
using korvessa::LibraryJobConfiguration;
using korvessa::SnapshotScope;
using nlohmann::json;

// Every field set to a value that differs from its default.
LibraryJobConfiguration fullConfiguration() {
    LibraryJobConfiguration configuration;
    configuration.serverName = "Home";
    configuration.serverMachineId = "machine-1";
    configuration.fromServerMachineId = "machine-0";
    configuration.fromServerName = "Old Home";
    configuration.createUsers = true;
    // Set to false because dryRun defaults to true, as the decoding test shows.
    configuration.dryRun = false;
    configuration.selectedLibraryIds = {"1", "7"};
    configuration.libraryName = "Movies";
    configuration.posterBackupPath = "/backups/posters";
    configuration.allLibraries = true;
    configuration.limit = 25;
    configuration.overwrite = true;
    configuration.reportToQuillory = true;
    configuration.filterToItem = true;
    configuration.selectedItem = korvessa::SelectedItem{.ratingKey = "42",
                                                        .title = "Pilot",
                                                        .type = korvessa::SelectedItem::ItemType::episode,
                                                        .year = 2008,
                                                        .edition = "",
                                                        .parentRatingKey = "41",
                                                        .parentTitle = "Season 1",
                                                        .grandparentRatingKey = "40",
                                                        .grandparentTitle = "Show"};
    configuration.filterToCollection = true;
    configuration.selectedCollection = korvessa::SelectedCollection{"9", "Heist Films", 12, true};
    configuration.scanPath = "/media/movies/A";
    configuration.titleFilter = "Alien";
    configuration.playlistType = "audio";
    configuration.filterToPlaylist = true;
    configuration.selectedPlaylist = korvessa::SelectedPlaylist{"77", "Road Trip", "audio", 30, false};
    configuration.filterToUser = true;
    configuration.selectedUser = korvessa::SelectedUser{1234, "kim", korvessa::UserType::managed};
    configuration.selectedProductIds = std::vector<std::string>{"sentrel", "pictorn"};
    // A scope holding two parts, which differs both from an unset scope and from an empty one.
    configuration.snapshotScope = SnapshotScope{SnapshotScope::items, SnapshotScope::settings};
    configuration.recreateLibraryPaths = std::vector<std::string>{"/media/movies"};
    configuration.fullScan = true;
    configuration.butlerTaskName = "CleanOldBundles";
    return configuration;
}

// One way to unset each of the seventeen optional fields.
const std::vector<std::pair<const char*, std::function<void(LibraryJobConfiguration&)>>>& optionalFields() {
    // A function-local static built once on first call; each entry pairs the JSON key with a
    // lambda that resets the matching optional member.
    static const std::vector<std::pair<const char*, std::function<void(LibraryJobConfiguration&)>>> fields{
        {"serverName", [](auto& c) { c.serverName.reset(); }},
        {"serverMachineId", [](auto& c) { c.serverMachineId.reset(); }},
        {"fromServerMachineId", [](auto& c) { c.fromServerMachineId.reset(); }},
        {"fromServerName", [](auto& c) { c.fromServerName.reset(); }},
        {"libraryName", [](auto& c) { c.libraryName.reset(); }},
        {"posterBackupPath", [](auto& c) { c.posterBackupPath.reset(); }},
        {"selectedItem", [](auto& c) { c.selectedItem.reset(); }},
        {"selectedCollection", [](auto& c) { c.selectedCollection.reset(); }},
        {"scanPath", [](auto& c) { c.scanPath.reset(); }},
        {"titleFilter", [](auto& c) { c.titleFilter.reset(); }},
        {"playlistType", [](auto& c) { c.playlistType.reset(); }},
        {"selectedPlaylist", [](auto& c) { c.selectedPlaylist.reset(); }},
        {"selectedUser", [](auto& c) { c.selectedUser.reset(); }},
        {"selectedProductIds", [](auto& c) { c.selectedProductIds.reset(); }},
        {"snapshotScope", [](auto& c) { c.snapshotScope.reset(); }},
        {"recreateLibraryPaths", [](auto& c) { c.recreateLibraryPaths.reset(); }},
        {"butlerTaskName", [](auto& c) { c.butlerTaskName.reset(); }},
    };
    return fields;
}

// Keys written for every configuration; with the seventeen optional keys they make up a full
// configuration's keys.
const char* const kAlwaysWritten[] = {
    "createUsers",      "dryRun",       "selectedLibraryIds", "allLibraries",     "limit",        "overwrite",
    "reportToQuillory", "filterToItem", "filterToCollection", "filterToPlaylist", "filterToUser", "fullScan"};

TEST(LibraryJobConfiguration, TextRoundTripsWithEachOptionalSetOrUnset) {
    const LibraryJobConfiguration full = fullConfiguration();
    EXPECT_EQ(LibraryJobConfiguration::decode(full.encoded()), full);
    // 29 = 12 always-written keys + 17 optional keys, all of which fullConfiguration sets.
    EXPECT_EQ(full.toJSON().size(), 29U);

    for (const auto& [key, unset] : optionalFields()) {
        // A copy of the full configuration with just one optional unset, so each round trip
        // isolates one key.
        LibraryJobConfiguration configuration = full;
        unset(configuration);
        const json written = configuration.toJSON();
        EXPECT_FALSE(written.contains(key)) << key;
        EXPECT_EQ(LibraryJobConfiguration::decode(configuration.encoded()), configuration) << key;
    }

    const LibraryJobConfiguration defaults;
    const json written = defaults.toJSON();
    EXPECT_EQ(written.size(), std::size(kAlwaysWritten));
    for (const char* key : kAlwaysWritten) EXPECT_TRUE(written.contains(key)) << key;
    // Defaults give exactly the twelve always-written keys and still read back equal.
    EXPECT_EQ(LibraryJobConfiguration::decode(defaults.encoded()), defaults);
}

TEST(LibraryJobConfiguration, MissingOrNullKeysTakeTheirDefaults) {
    const LibraryJobConfiguration empty = LibraryJobConfiguration::decode("{}");
    EXPECT_EQ(empty, LibraryJobConfiguration{});
    EXPECT_TRUE(empty.dryRun);
    EXPECT_FALSE(empty.snapshotScope);

    json allNull = fullConfiguration().toJSON();
    // Nulling every key of a full configuration, the always-written ones included, must read as
    // the defaults, so null counts as absent for all of them.
    for (auto& [key, value] : allNull.items()) value = nullptr;
    EXPECT_EQ(LibraryJobConfiguration::fromJSON(allNull), LibraryJobConfiguration{});

    // An explicit false overrides the true default.
    EXPECT_FALSE(LibraryJobConfiguration::decode(R"({"dryRun": false})").dryRun);
}

TEST(LibraryJobConfiguration, ReaderKeepsWhatTheTextSaysAndIgnoresUnknownKeys) {
    const auto configuration = LibraryJobConfiguration::decode(
        R"({"snapshotScope": 0, "selectedLibraryIds": ["3", "3", "5"], "filterToItem": true,
            "addedByALaterVersion": {"anything": [1, 2]}, "limit": -1})");
    ASSERT_TRUE(configuration.snapshotScope);
    EXPECT_TRUE(configuration.snapshotScope->isEmpty());
    EXPECT_EQ(configuration.selectedLibraryIds, (std::set<std::string>{"3", "5"}));
    EXPECT_TRUE(configuration.filterToItem);
    EXPECT_FALSE(configuration.selectedItem);
    EXPECT_EQ(configuration.limit, -1);

    // An empty string and an empty list count as set values: they differ from the defaults and
    // survive a round trip, so emptiness is never turned into absence.
    LibraryJobConfiguration emptyTexts;
    emptyTexts.serverName = "";
    emptyTexts.selectedProductIds = std::vector<std::string>{};
    EXPECT_NE(emptyTexts, LibraryJobConfiguration{});
    EXPECT_EQ(LibraryJobConfiguration::decode(emptyTexts.encoded()), emptyTexts);
}

TEST(LibraryJobConfiguration, MalformedTextFailsWhole) {
    // Failing texts: empty or cut-off input, a top level that is not an object, text or an integer
    // for a boolean, a fractional limit or one past the largest signed 64-bit integer, a
    // non-integer scope, library ids not given as a list of text, a number for a name, a null
    // inside a list, and nested values of the wrong shape, with a field missing or null, mistyped,
    // or of an unknown kind.
    for (const char* text : {
             "",
             "{",
             "[]",
             R"("dryRun")",
             R"({"dryRun": "true"})",
             R"({"dryRun": 1})",
             R"({"limit": 1.5})",
             R"({"limit": 9223372036854775808})",
             R"({"snapshotScope": 1.5})",
             R"({"snapshotScope": "1"})",
             R"({"selectedLibraryIds": "1"})",
             R"({"selectedLibraryIds": [1]})",
             R"({"serverName": 5})",
             R"({"selectedProductIds": [null]})",
             R"({"selectedItem": "42"})",
             R"({"selectedItem": {"ratingKey": "1", "title": "Clip", "type": "clip"}})",
             R"({"selectedItem": {"ratingKey": "1", "type": "movie"}})",
             R"({"selectedCollection": {"ratingKey": "1", "title": "C", "isSmart": false}})",
             R"({"selectedPlaylist": {"ratingKey": "1", "title": null, "playlistType": "video", "itemCount": 1,
                 "isSmart": false}})",
             R"({"selectedUser": {"userId": 1, "username": "kim", "userType": "admin"}})",
             R"({"selectedUser": {"userId": "1", "username": "kim", "userType": "owner"}})",
         }) {
        EXPECT_THROW((void)LibraryJobConfiguration::decode(text), JobCodingError) << text;
    }
}

TEST(LibraryJobConfiguration, TextThatIsNotUTF8CannotBeWritten) {
    LibraryJobConfiguration configuration;
    // A lone "\xE9" byte is not a valid UTF-8 sequence, so the text cannot be written as JSON.
    configuration.titleFilter = std::string("Caf\xE9");
    // try and catch rather than EXPECT_THROW so the error's case can be checked as well as its
    // type; an exception of any other type escapes and fails the test.
    try {
        (void)configuration.encoded();
        FAIL() << "encoded invalid UTF-8";
    } catch (const JobCodingError& error) {
        EXPECT_EQ(error.errorCase(), JobCodingError::Case::notEncodable);
    }
}

}  // namespace
