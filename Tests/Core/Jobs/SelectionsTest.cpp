/*
 * Tests the selection value types that jobs carry: SelectedItem's display title and its JSON round
 * trip, the required keys of the collection, playlist, user and item readers, and SnapshotScope as
 * a set of bits. The readers are checked by taking a complete object from each writer and then
 * dropping or nulling one key at a time, expecting JobCodingError each time.
 */
#include "Jobs/JobCodingError.h"
#include "Jobs/SelectedCollection.h"
#include "Jobs/SelectedItem.h"
#include "Jobs/SelectedPlaylist.h"
#include "Jobs/SelectedUser.h"
#include "Jobs/SnapshotScope.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using korvessa::JobCodingError;
using korvessa::SelectedItem;
using korvessa::SnapshotScope;
using nlohmann::json;

// Builds the smallest valid item: ratingKey "1" plus a title. The written JSON of this item holds
// type "movie" without it being set here, so that is the item's default type.
SelectedItem movie(std::string title) {
    SelectedItem item;
    item.ratingKey = "1";
    item.title = std::move(title);
    return item;
}

TEST(SelectedItem, DisplayTitleAddsYearAndANonEmptyEdition) {
    struct Case {
        std::optional<std::int64_t> year;
        std::optional<std::string> edition;
        std::string expected;
    };
    // The year goes in parentheses and a non-empty edition follows " - ". For example, year 1995
    // with "Director's Cut" gives "Heat (1995) - Director's Cut". An empty edition is dropped, but
    // a year of 0 still shows, because only an absent year is left out.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "Heat"},
        {1995, std::nullopt, "Heat (1995)"},
        {1995, "Director's Cut", "Heat (1995) - Director's Cut"},
        {std::nullopt, "Director's Cut", "Heat - Director's Cut"},
        {1995, "", "Heat (1995)"},
        {0, std::nullopt, "Heat (0)"},
    };
    for (const Case& testCase : cases) {
        SelectedItem item = movie("Heat");
        item.year = testCase.year;
        item.edition = testCase.edition;
        EXPECT_EQ(item.displayTitle(), testCase.expected);
    }
}

TEST(SelectedItem, UnsetOptionalsAreLeftOutAndReadBackFromMissingOrNull) {
    const SelectedItem minimal = movie("Heat");
    // Unset year and edition are omitted from the output, not written as null.
    const json written = minimal.toJSON();
    EXPECT_EQ(written, json::parse(R"({"ratingKey": "1", "title": "Heat", "type": "movie"})"));
    EXPECT_EQ(SelectedItem::fromJSON(written), minimal);
    // An explicit null reads back the same as a missing key, so both forms give an equal item.
    EXPECT_EQ(SelectedItem::fromJSON(json::parse(
                  R"({"ratingKey": "1", "title": "Heat", "type": "movie", "year": null, "edition": null})")),
              minimal);
}

TEST(Selections, RequiredKeysMustBePresentAndNotNull) {
    // userType is written as its name, "owner", and not as a number.
    const json collection = korvessa::SelectedCollection{"9", "Heist Films", 12, true}.toJSON();
    const json playlist = korvessa::SelectedPlaylist{"77", "Road Trip", "audio", 30, false}.toJSON();
    const json user = korvessa::SelectedUser{1234, "kim", korvessa::UserType::owner}.toJSON();
    EXPECT_EQ(korvessa::SelectedCollection::fromJSON(collection).itemCount, 12);
    EXPECT_EQ(korvessa::SelectedPlaylist::fromJSON(playlist).playlistType, "audio");
    EXPECT_EQ(korvessa::SelectedUser::fromJSON(user).userType, korvessa::UserType::owner);
    EXPECT_EQ(user["userType"], "owner");

    // For every key the writer emits, this builds one copy without the key and one with it set to
    // null, and both must throw. Because `complete` is writer output, only keys the writer emits
    // are tested.
    const auto expectEachKeyRequired = [](const json& complete, const auto& read) {
        for (const auto& [key, value] : complete.items()) {
            json missing = complete;
            missing.erase(key);
            // Streaming the key into the failure names which key was accepted when it should not
            // have been.
            EXPECT_THROW(read(missing), JobCodingError) << key;
            json null = complete;
            null[key] = nullptr;
            EXPECT_THROW(read(null), JobCodingError) << key;
        }
    };
    // The void casts throw away the decoded value; only whether the read throws matters here.
    expectEachKeyRequired(collection, [](const json& value) { (void)korvessa::SelectedCollection::fromJSON(value); });
    expectEachKeyRequired(playlist, [](const json& value) { (void)korvessa::SelectedPlaylist::fromJSON(value); });
    expectEachKeyRequired(user, [](const json& value) { (void)korvessa::SelectedUser::fromJSON(value); });
    // The minimal item's JSON holds only ratingKey, title and type, so only those three are
    // checked as required.
    expectEachKeyRequired(movie("Heat").toJSON(), [](const json& value) { (void)SelectedItem::fromJSON(value); });
}

TEST(SnapshotScope, MembersNamesAndCounts) {
    const SnapshotScope all{SnapshotScope::items, SnapshotScope::collections, SnapshotScope::playlists,
                            SnapshotScope::settings};
    // 15 is 1+2+4+8. From the sums in these tests, items is 1, collections 2, playlists 4 and
    // settings 8.
    EXPECT_EQ(all.rawValue, 15);
    EXPECT_EQ(all.partCount(), 4);
    EXPECT_EQ(all.displayName(), (std::vector<std::string>{"Items", "Collections", "Playlists", "Settings"}));

    // 16 sets no named member, so it counts no parts and has no names, yet it is not empty:
    // isEmpty looks at the raw bits.
    const SnapshotScope unknownBit(16);
    EXPECT_EQ(unknownBit.partCount(), 0);
    EXPECT_TRUE(unknownBit.displayName().empty());
    EXPECT_FALSE(unknownBit.isEmpty());

    // Names come out in member order (Items before Playlists), whatever order the members were
    // listed in. The raw value is 1+4.
    const SnapshotScope listed{SnapshotScope::playlists, SnapshotScope::items};
    EXPECT_EQ(listed.rawValue, 5);
    EXPECT_EQ(listed.displayName(), (std::vector<std::string>{"Items", "Playlists"}));
    EXPECT_TRUE(SnapshotScope{}.isEmpty());
}

TEST(SnapshotScope, SetOperationsWorkOnTheRawBits) {
    const SnapshotScope itemsAndPlaylists{SnapshotScope::items, SnapshotScope::playlists};
    const SnapshotScope playlistsAndSettings{SnapshotScope::playlists, SnapshotScope::settings};
    // The union is items 1 + playlists 4 + settings 8 = 13. The XOR keeps items and settings, 1+8
    // = 9, because playlists is in both.
    EXPECT_EQ((itemsAndPlaylists | playlistsAndSettings).rawValue, 13);
    EXPECT_EQ(itemsAndPlaylists & playlistsAndSettings, SnapshotScope::playlists);
    EXPECT_EQ((itemsAndPlaylists ^ playlistsAndSettings).rawValue, 9);
    // Difference removes every bit of the right side, so only items is left.
    EXPECT_EQ(itemsAndPlaylists - playlistsAndSettings, SnapshotScope::items);
    EXPECT_TRUE(itemsAndPlaylists.contains(SnapshotScope::items));
    EXPECT_FALSE(itemsAndPlaylists.contains(SnapshotScope::settings));
    // A set is a subset only if every bit is in the other. Settings is missing from the left side,
    // so the second check fails.
    EXPECT_TRUE(SnapshotScope::items.isSubset(itemsAndPlaylists));
    EXPECT_FALSE(playlistsAndSettings.isSubset(itemsAndPlaylists));
    EXPECT_TRUE(SnapshotScope::items.isDisjoint(playlistsAndSettings));
    EXPECT_FALSE(itemsAndPlaylists.isDisjoint(playlistsAndSettings));
}

}  // namespace
