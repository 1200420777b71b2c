/*
 * Checks how music sidecars name their files and folders and how the music manifest collects and
 * reloads entries. A local helper builds a bare track sidecar from a GUID and a title, and the
 * tests pass it to the name functions, the rating-key copy and the manifest. The name tests fix
 * the stem rule and the folder layout with and without a server folder name. They also check which
 * titles and GUIDs are refused. The manifest tests check deduplication by exact GUID, that artists
 * and albums need a GUID, and how loadForUpdate treats a missing, stored or unreadable file.
 */
#include "Foundation/PlainName.h"
#include "SidecarFixtures.h"
#include "Sidecars/AlbumSidecar.h"
#include "Sidecars/ArtistSidecar.h"
#include "Sidecars/MusicManifest.h"
#include "Sidecars/MusicSnapshotFolder.h"
#include "Sidecars/TrackSidecar.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using namespace korvessa;
using korvessa::testing::fixtureDate;
using korvessa::testing::goldenFile;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;

// The rating key is always "1" and the type "track". Every other field keeps its default, so only
// the GUID and the title vary between calls.
TrackSidecar track(std::optional<std::string> guid, std::string title) {
    TrackSidecar sidecar;
    sidecar.plexRatingKey = "1";
    sidecar.plexGuid = std::move(guid);
    sidecar.type = "track";
    sidecar.title = std::move(title);
    return sidecar;
}

TEST(MusicFileNames, StemsFoldersAndFolderSidePaths) {
    // "://" collapses to a single "--". A lone ":" becomes "-" and each "/" becomes "--", so
    // "a:b/c" gives "a-b--c".
    EXPECT_EQ(musicFileStem("scheme://kind/abc"), "scheme--kind--abc");
    EXPECT_EQ(musicFileStem("a:b/c"), "a-b--c");
    // Dots, "?", "=", "&" and spaces pass through the stem unchanged.
    EXPECT_EQ(musicFileStem("x.y?z=1&w v"), "x.y?z=1&w v");

    ArtistSidecar artist;
    artist.plexGuid = "scheme://kind/abc";
    // The central file name is the stem plus ".artist.korvesa.json". With no GUID there is no
    // central name at all.
    EXPECT_EQ(artist.centralFileName(), "scheme--kind--abc.artist.korvesa.json");
    artist.plexGuid.reset();
    EXPECT_EQ(artist.centralFileName(), std::nullopt);

    // With no server folder the path is "<root>/.korvesa/music/...". With a folder name "S" it is
    // "<root>/.korvesa/S/korvesa/music/...".
    EXPECT_EQ(ArtistSidecar::folderURL("/R", std::nullopt), fs::path("/R/.korvesa/music/artists"));
    EXPECT_EQ(AlbumSidecar::folderURL("/R", "S"), fs::path("/R/.korvesa/S/korvesa/music/albums"));
    EXPECT_EQ(TrackSidecar::folderURL("/R", "S"), fs::path("/R/.korvesa/S/korvesa/music/tracks"));
    EXPECT_EQ(MusicManifest::url("/R", std::nullopt), fs::path("/R/.korvesa/music/manifest.json"));
    EXPECT_EQ(MusicManifest::url("/R", "S"), fs::path("/R/.korvesa/S/korvesa/music/manifest.json"));

    // The artist title becomes a folder under the base. Its "/" turns into "-", so "AC/DC" stays
    // one folder level.
    EXPECT_EQ(ArtistSidecar::sidecarURL("/B", "AC/DC", "S"), "/B/AC-DC/.korvesa/S/korvesa/artist.korvesa.json");
    EXPECT_EQ(ArtistSidecar::sidecarURL("/B", "AC/DC", std::nullopt), "/B/AC-DC/.korvesa/artist.korvesa.json");
    // The ":" in the album title also becomes "-", which gives "Live- 1991".
    EXPECT_EQ(AlbumSidecar::sidecarURL("/B", "A", "Live: 1991", "S"),
              "/B/A/Live- 1991/.korvesa/S/korvesa/album.korvesa.json");

    // Track numbers are padded to at least two digits: 3 gives "03" and 112 stays whole. With no
    // number only the title is used, with its "?" dropped.
    EXPECT_EQ(TrackSidecar::sidecarURL(3, "Intro"), "03 - Intro.korvesa.json");
    EXPECT_EQ(TrackSidecar::sidecarURL(112, "Intro"), "112 - Intro.korvesa.json");
    EXPECT_EQ(TrackSidecar::sidecarURL(std::nullopt, "What?"), "What.korvesa.json");
}

TEST(MusicFileNames, TitlesAndGuidsThatWouldLeaveTheFolderAreRefused) {
    // The three-argument string constructor keeps the embedded NUL, which a plain literal would
    // cut off. The empty, ".", ".." and NUL titles must each throw for both artists and albums.
    for (const std::string& title : {std::string(), std::string("."), std::string(".."), std::string("a\0b", 3)}) {
        EXPECT_THROW((void)ArtistSidecar::sidecarURL("/B", title, "S"), UnsafeNameError) << title;
        EXPECT_THROW((void)AlbumSidecar::sidecarURL("/B", "Artist", title, "S"), UnsafeNameError) << title;
    }
    // A server folder name of ".." is refused as well as titles.
    EXPECT_THROW((void)ArtistSidecar::folderURL("/R", ".."), UnsafeNameError);
    // A GUID holding a NUL cannot form a central file name.
    EXPECT_THROW((void)track(std::string("a\0b", 3), "t").centralFileName(), UnsafeNameError);
    // A GUID of only separators still makes one plain name.
    EXPECT_EQ(track("../..", "t").centralFileName(), "..--...track.korvesa.json");
}

// withRatingKey always sets the new rating key. A nullopt argument keeps the old album key "al",
// while given values replace the artist key and the GUID. The export date is carried over.
TEST(MusicRecords, RatingKeyCopies) {
    TrackSidecar original = track("g", "t");
    original.albumRatingKey = "al";
    original.artistRatingKey = "ar";
    original.exportedAt = fixtureDate();
    const TrackSidecar copy = original.withRatingKey("9", std::nullopt, "ar2", "g2");
    EXPECT_EQ(copy.plexRatingKey, "9");
    EXPECT_EQ(copy.albumRatingKey, "al");
    EXPECT_EQ(copy.artistRatingKey, "ar2");
    EXPECT_EQ(copy.plexGuid, "g2");
    EXPECT_EQ(copy.exportedAt, fixtureDate());

    // The golden artist file's export date equals fixtureDate. The two-argument artist form with
    // nullopt keeps the decoded GUID.
    ArtistSidecar artist = ArtistSidecar::decode(readTextFile(goldenFile("artist.korvesa.json")));
    EXPECT_EQ(artist.withRatingKey("9", std::nullopt).plexGuid, artist.plexGuid);
    EXPECT_EQ(artist.withRatingKey("9", std::nullopt).exportedAt, fixtureDate());
}

// Repeats are found by exact GUID, so the first "A" wins and the second is dropped. A track
// without a GUID is not listed, and the upper-case "A" GUID counts as different. Two entries
// remain.
TEST(MusicManifestTracks, EachGuidIsListedOnce) {
    MusicManifest manifest;
    manifest.addTrack(track("plex://track/a", "A"));
    manifest.addTrack(track("plex://track/a", "A again"));
    manifest.addTrack(track(std::nullopt, "No GUID"));
    manifest.addTrack(track("plex://track/A", "Other case"));
    ASSERT_EQ(manifest.tracks().size(), 2U);
    EXPECT_EQ(manifest.tracks()[0].title, "A");
    EXPECT_EQ(manifest.tracks()[0].sidecarFilename, "plex--track--a.track.korvesa.json");
    EXPECT_EQ(manifest.tracks()[1].title, "Other case");

    // The helper leaves track number, album and artist unset. Their keys are left out of the
    // encoded entry rather than written as null.
    const nlohmann::json entry = nlohmann::json::parse(manifest.encoded())["tracks"][0];
    EXPECT_FALSE(entry.contains("trackNumber") || entry.contains("albumTitle") || entry.contains("artistTitle"));

    // A manifest read back keeps refusing the GUIDs it lists.
    MusicManifest read = MusicManifest::decode(manifest.encoded());
    // Decoding rebuilds the set of listed GUIDs, so a repeat added after reading is still
    // rejected.
    read.addTrack(track("plex://track/a", "A once more"));
    EXPECT_EQ(read.tracks().size(), 2U);
}

// An artist without a GUID is skipped. An album with a GUID is added each time, even twice in a
// row, and its entry holds the central file name, GUID, title and the given artist name.
TEST(MusicManifestTracks, ArtistsAndAlbumsNeedAGuid) {
    MusicManifest manifest;
    ArtistSidecar artist;
    artist.title = "No GUID";
    manifest.addArtist(artist);
    AlbumSidecar album;
    album.plexGuid = "plex://album/x";
    album.title = "Album";
    manifest.addAlbum(album, "Artist");
    manifest.addAlbum(album, std::nullopt);  // albums are not checked for repeats
    EXPECT_TRUE(manifest.artists().empty());
    ASSERT_EQ(manifest.albums().size(), 2U);
    EXPECT_EQ(manifest.albums()[0],
              (MusicManifest::AlbumEntry{"plex--album--x.album.korvesa.json", "plex://album/x", "Album", "Artist"}));
}

// With no file present, loadForUpdate returns an empty manifest and sets nothing aside.
TEST(MusicManifestUpdate, StartsFreshKeepsAStoredOneAndSetsAnUnreadableOneAside) {
    const TemporaryDirectory root;
    const fs::path file = MusicManifest::url(root.path().string(), "S");

    const auto fresh = MusicManifest::loadForUpdate(file);
    EXPECT_TRUE(fresh.manifest.tracks().empty());
    EXPECT_EQ(fresh.setAside, std::nullopt);

    // The golden manifest holds one track, and its export date is read back.
    writeTextFile(file, readTextFile(goldenFile("music-manifest.json")));
    const auto stored = MusicManifest::loadForUpdate(file);
    EXPECT_EQ(stored.manifest.exportedAt(), fixtureDate());
    EXPECT_EQ(stored.manifest.tracks().size(), 1U);
    EXPECT_EQ(stored.setAside, std::nullopt);

    // Both texts are unreadable: the first is cut-off JSON, and the second has no "tracks" key.
    for (const std::string& unreadable :
         {std::string("{ truncated"), std::string(R"({"schemaVersion": "1.0", "exportedAt": "2024-05-01T12:00:00Z",
                                                     "artists": [], "albums": []})")}) {
        // Each unreadable file is moved, not copied, to a sibling named
        // "manifest.json.unreadable-…" with its bytes unchanged. An empty manifest is returned in
        // its place.
        writeTextFile(file, unreadable);
        const auto loaded = MusicManifest::loadForUpdate(file);
        EXPECT_TRUE(loaded.manifest.tracks().empty());
        ASSERT_TRUE(loaded.setAside);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(readTextFile(*loaded.setAside), unreadable);
        EXPECT_EQ(loaded.setAside->parent_path(), file.parent_path());
        EXPECT_TRUE(loaded.setAside->filename().string().starts_with("manifest.json.unreadable-"));
    }
}

}  // namespace
