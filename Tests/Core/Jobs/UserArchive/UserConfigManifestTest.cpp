/*
 * Checks that userConfigManifestEntries keeps each sidecar's id, name and type in input order and
 * names its file "<id>.user.json", for example 12345 gives "12345.user.json". An empty input gives
 * no entries.
 */
#include "Jobs/UserArchive/UserConfigManifest.h"

#include <gtest/gtest.h>

namespace {

using korvessa::UserConfigManifest;
using korvessa::UserType;

TEST(UserConfigManifest, EntriesFollowTheSidecarsAndNameTheirFiles) {
    const std::vector<korvessa::UserConfigSidecar> sidecars = {
        {4, "anna", UserType::owner}, {17, "kids", UserType::managed}, {12345, "ben", UserType::shared}};
    const std::vector<UserConfigManifest::UserEntry> expected = {
        {4, "anna", UserType::owner, "4.user.json"},
        {17, "kids", UserType::managed, "17.user.json"},
        {12345, "ben", UserType::shared, "12345.user.json"}};
    EXPECT_EQ(korvessa::userConfigManifestEntries(sidecars), expected);
    EXPECT_TRUE(korvessa::userConfigManifestEntries({}).empty());
}

}  // namespace
