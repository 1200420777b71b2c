/*
 * Tests sidecar files for collections, playlists, library settings and photos: where they live,
 * how titles become file names, and how their JSON decodes. It also checks how name clashes
 * between different rating keys are settled by suffixing, and how an unreadable photo manifest is
 * recovered. Several tests read golden files and edit their text to make variants.
 */
#include "Foundation/AppConfiguration.h"
#include "Foundation/PlainName.h"
#include "SidecarFixtures.h"
#include "Sidecars/CollectionSidecar.h"
#include "Sidecars/LibrarySettingsSidecar.h"
#include "Sidecars/PhotoManifest.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/PlaylistSidecar.h"
#include "Sidecars/SidecarError.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace korvessa;
using korvessa::testing::goldenFile;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;

// Builds a collection in library 1; only the rating key and title vary.
CollectionSidecar collection(const std::string& ratingKey, const std::string& title) {
    CollectionSidecar sidecar;
    sidecar.plexRatingKey = ratingKey;
    sidecar.libraryKey = "1";
    sidecar.title = title;
    return sidecar;
}

TEST(CollectionFiles, NamesAndFolder) {
    const TemporaryDirectory root;
    const fs::path folder = CollectionSidecar::folderURL(root.path().string(), "S");
    EXPECT_EQ(folder, root / ".korvesa" / "S" / "korvesa" / "collections");
    // Slashes and colons become hyphens, while ? and * are kept.
    EXPECT_EQ(CollectionSidecar::fileURL(folder, "Heroes: Chapter 1/2", "1").filename(),
              "Heroes- Chapter 1-2.collection.json");
    EXPECT_EQ(CollectionSidecar::fileURL(folder, "What?*", "1").filename(), "What?*.collection.json");
    // A title of ".." is kept as text, giving "...collection.json" rather than a path step.
    EXPECT_EQ(CollectionSidecar::fileURL(folder, "..", "1").filename(), "...collection.json");
    // A title with an embedded NUL byte is refused.
    EXPECT_THROW((void)CollectionSidecar::fileURL(folder, std::string("a\0b", 3), "1"), UnsafeNameError);
    EXPECT_TRUE(CollectionSidecar::isSidecarFileName("X.collection.json"));
    EXPECT_FALSE(CollectionSidecar::isSidecarFileName("X.json"));
}

TEST(CollectionFiles, EqualCleanedTitlesGetTheirOwnFiles) {
    const TemporaryDirectory root;
    const fs::path folder = CollectionSidecar::folderURL(root.path().string(), "S");

    const fs::path first = CollectionSidecar::fileURL(folder, "A/B", "1");
    collection("1", "A/B").write(first);
    // "A:B" cleans to the same "A-B" as "A/B", whose file belongs to key 1. Key 2 therefore gets
    // its rating key as a suffix.
    const fs::path second = CollectionSidecar::fileURL(folder, "A:B", "2");
    EXPECT_EQ(second.filename(), "A-B [2].collection.json");
    collection("2", "A:B").write(second);

    // Stable on the next run: each finds its own file again.
    EXPECT_EQ(CollectionSidecar::fileURL(folder, "A/B", "1"), first);
    EXPECT_EQ(CollectionSidecar::fileURL(folder, "A:B", "2"), second);
    EXPECT_EQ(CollectionSidecar::read(first).plexRatingKey, "1");

    // A file nobody can read is not taken over either.
    writeTextFile(folder / "C.collection.json", "garbage");
    // The plain name holds a file that cannot be read, so key 3 also gets a suffixed name.
    EXPECT_EQ(CollectionSidecar::fileURL(folder, "C", "3").filename(), "C [3].collection.json");

    // Key 5's plain name "A-B" belongs to key 1 and its suffixed name holds key 4's file, so no
    // name is left and fileURL throws.
    collection("4", "A/B").write(folder / "A-B [5].collection.json");
    try {
        (void)CollectionSidecar::fileURL(folder, "A-B", "5");
        FAIL();
    } catch (const SidecarError& error) {
        EXPECT_EQ(error.errorCase(), SidecarError::Case::fileNameTaken);
    }
}

// withRatingKey keeps the library unless a new one is given, and keeps the export time.
TEST(CollectionRecords, RatingKeyCopyKeepsTheLibraryUnlessGiven) {
    const CollectionSidecar stored = collection("1", "X");
    EXPECT_EQ(stored.withRatingKey("2", std::nullopt).libraryKey, "1");
    EXPECT_EQ(stored.withRatingKey("2", "7").libraryKey, "7");
    EXPECT_EQ(stored.withRatingKey("2", "7").exportedAt, stored.exportedAt);
}

TEST(PlaylistFiles, TypeFoldersServersAndNames) {
    const fs::path data = AppConfiguration::configDirectoryURL();
    EXPECT_EQ(PlaylistSidecar::supportRootURL(), data);
    EXPECT_EQ(PlaylistSidecar::folderURL("S", "audio"), data / "S" / "playlists" / "audio");
    // Missing, empty, path-like, differently cased or unknown types all go to the "other" folder.
    for (const std::optional<std::string>& type :
         std::vector<std::optional<std::string>>{std::nullopt, "", "..", "../../etc", "a/b", "Video", "clip"}) {
        EXPECT_EQ(PlaylistSidecar::folderURL("S", type), data / "S" / "playlists" / "other") << type.value_or("-");
    }
    // Server ids that are empty or could leave the folder are refused.
    for (const std::string& serverId : {std::string(), std::string(".."), std::string("a/b")}) {
        EXPECT_THROW((void)PlaylistSidecar::folderURL(serverId, "video"), UnsafeNameError) << serverId;
    }

    const TemporaryDirectory root;
    EXPECT_EQ(PlaylistSidecar::fileURL(root.path(), "Mix: 80s/90s", "1").filename(), "Mix- 80s-90s.playlist.json");
    PlaylistSidecar first = PlaylistSidecar::decode(readTextFile(goldenFile("Mix.playlist.json")));
    // Writes the golden playlist under its own plain name so the next checks see the name as
    // taken.
    first.write(PlaylistSidecar::fileURL(root.path(), first.title, first.plexRatingKey));
    // Another rating key with the same title is given a suffix, while the file's own key keeps the
    // plain name.
    EXPECT_EQ(PlaylistSidecar::fileURL(root.path(), "Mix", "501").filename(), "Mix [501].playlist.json");
    EXPECT_EQ(PlaylistSidecar::fileURL(root.path(), "Mix", first.plexRatingKey).filename(), "Mix.playlist.json");
}

TEST(PlaylistRecords, LockedFieldsAreKeptWhenRead) {
    const std::string golden = readTextFile(goldenFile("Mix.playlist.json"));
    EXPECT_EQ(golden.find("lockedFields"), std::string::npos);
    std::string withLocks = golden;
    // Inserts the field right after the opening brace of the golden JSON.
    withLocks.insert(1, "\"lockedFields\": [\"title\"],");
    EXPECT_EQ(PlaylistSidecar::decode(withLocks).lockedFields, std::vector<std::string>{"title"});
    std::string withoutItemTitle = golden;
    // Renames the item's title key (19 characters long) to name; an item without a title fails to
    // decode.
    withoutItemTitle.replace(withoutItemTitle.find("\"title\": \"Untitled\""), 19, "\"name\": \"Untitled\"");
    EXPECT_THROW((void)PlaylistSidecar::decode(withoutItemTitle), SidecarError);
}

TEST(LibrarySettings, PreferenceValuesAndLocations) {
    LibrarySettingsSidecar settings = LibrarySettingsSidecar::decode(readTextFile(goldenFile("library-settings.json")));
    // Only set values are sent; a default alone is not.
    EXPECT_EQ(settings.preferenceValues(), (std::map<std::string, std::string>{{"enableCinemaTrailers", "0"}}));
    // A second entry with the same id and value "1" replaces the earlier value in the map.
    settings.preferences.push_back(
        {"enableCinemaTrailers", "Again", std::nullopt, "bool", std::nullopt, "1", false, false, std::nullopt});
    EXPECT_EQ(settings.preferenceValues().at("enableCinemaTrailers"), "1");
    settings.preferences.clear();
    EXPECT_TRUE(settings.preferenceValues().empty());
    // An empty preference list is still written, as an empty array.
    EXPECT_NE(settings.encoded().find("\"preferences\": []"), std::string::npos);

    const std::string golden = readTextFile(goldenFile("library-settings.json"));
    const std::string locations = "\"locations\": [\n    \"\\/data\\/movies\"\n  ],";
    ASSERT_NE(golden.find(locations), std::string::npos);
    const auto withLocations = [&](const std::string& replacement) {
        std::string text = golden;
        text.replace(text.find(locations), locations.size(), replacement);
        return text;
    };
    // A missing or null locations field decodes as no locations, but a string where a list belongs
    // fails.
    EXPECT_TRUE(LibrarySettingsSidecar::decode(withLocations("")).locations.empty());
    EXPECT_TRUE(LibrarySettingsSidecar::decode(withLocations("\"locations\": null,")).locations.empty());
    EXPECT_THROW((void)LibrarySettingsSidecar::decode(withLocations("\"locations\": \"/x\",")), SidecarError);
    EXPECT_EQ(LibrarySettingsSidecar::url("/R", "S"), fs::path("/R/.korvesa/S/korvesa/library-settings.json"));
}

TEST(PhotoFiles, NamesRatingKeyCopiesAndManifestRecovery) {
    PhotoSidecar photo = PhotoSidecar::decode(readTextFile(goldenFile("unknown-4711.korvesa.json")));
    EXPECT_EQ(photo.fileName(), "unknown-4711.korvesa.json");
    // The new guid decides the file name, while the content hash carries over.
    const PhotoSidecar moved = photo.withRatingKey("5", "plex://photo/5d77");
    EXPECT_EQ(moved.fileName(), "plex--photo--5d77.korvesa.json");
    EXPECT_EQ(moved.contentHash, photo.contentHash);
    // Without a new guid the old one stays.
    EXPECT_EQ(photo.withRatingKey("5", std::nullopt).plexGuid, "unknown-4711");

    const TemporaryDirectory root;
    EXPECT_EQ(PhotoManifest::url(root.path().string(), "S"),
              root / ".korvesa" / "S" / "korvesa" / "photos" / "manifest.json");
    const fs::path file = PhotoManifest::url(root.path().string(), "S");
    // The manifest's only entry lacks required fields, so loading it cannot use the file as it is.
    writeTextFile(file, R"({"schemaVersion": "1.0", "exportedAt": "2024-05-01T12:00:00Z",
                            "entries": [{"sidecarFilename": "a.korvesa.json"}]})");
    // loadForUpdate then starts with an empty manifest and reports where it set the old text
    // aside, which still names the entry.
    const auto loaded = PhotoManifest::loadForUpdate(file);
    EXPECT_TRUE(loaded.manifest.entries.empty());
    ASSERT_TRUE(loaded.setAside);
    EXPECT_NE(readTextFile(*loaded.setAside).find("a.korvesa.json"), std::string::npos);
}

}  // namespace
