/*
 * Builds each sidecar record kind, the two manifests and the library settings record, then checks
 * each one against its golden JSON file through one shared helper. Each test sets fields one by
 * one and hands the record to expectMatchesGolden. That helper compares the encoding with the file
 * byte for byte and decodes the file back into the record. It then writes the record into a fresh
 * temporary folder and reads it again. Records built here take their export time from fixtureDate,
 * so they carry the same instant as the golden files.
 */
#include "SidecarFixtures.h"
#include "Sidecars/AlbumSidecar.h"
#include "Sidecars/ArtistSidecar.h"
#include "Sidecars/CollectionSidecar.h"
#include "Sidecars/EpisodeSidecar.h"
#include "Sidecars/LibrarySettingsSidecar.h"
#include "Sidecars/MusicManifest.h"
#include "Sidecars/PhotoManifest.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/PlaylistSidecar.h"
#include "Sidecars/SeasonSidecar.h"
#include "Sidecars/ShowSidecar.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/TrackSidecar.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

// Each sidecar kind against a file written by hand in the agreed form: keys sorted, absent
// members left out, empty lists as [], dates in whole seconds, "/" escaped. The record must
// encode to exactly those bytes, decode from them to itself, and survive a write and read.
namespace {

namespace fs = std::filesystem;
using namespace korvessa;
using korvessa::testing::fixtureDate;
using korvessa::testing::goldenFile;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;

// Record needs encoded(), static decode() and read(), write() and operator==. Checking both
// directions matters: an encoder that silently dropped a field could still decode to an equal
// record if only a round trip were checked.
template <typename Record>
void expectMatchesGolden(const Record& record, const std::string& name) {
    // A test calls this several times, so the trace tags any failure with the golden file it came
    // from.
    SCOPED_TRACE(name);
    const std::string golden = readTextFile(goldenFile(name));
    EXPECT_EQ(record.encoded(), golden);
    EXPECT_EQ(Record::decode(golden), record);

    const TemporaryDirectory folder;
    // The "a" and "b" folders do not exist yet, so this also proves that write creates missing
    // parent folders before writing.
    const fs::path file = folder / "a" / "b" / name;
    record.write(file);
    EXPECT_EQ(readTextFile(file), golden);
    EXPECT_EQ(Record::read(file), record);
}

TEST(SidecarGolden, Movie) {
    Sidecar movie;
    movie.exportedAt = fixtureDate();
    movie.plexRatingKey = "101";
    movie.plexGuid = "plex://movie/5d77";
    movie.type = "movie";
    movie.title = "Film";
    movie.year = 2020;
    movie.summary = "A \"quoted\" line\nand a second";
    movie.rating = 7.3;
    movie.userRating = 8.0;
    // The duplicate is deliberate: lists are kept as given, not deduplicated, and the golden file
    // must hold both entries.
    movie.genres = {"Drama", "Drama"};
    movie.directors = {"Ann Director"};
    // The second member has no role, so its role key must be left out of the JSON rather than
    // written as null.
    movie.cast = {{"Actor One", "Hero"}, {"Actor Two", std::nullopt}};
    movie.mediaFiles = {"C:/Movies/Film (2020)/Film (2020).mkv"};
    // std::map orders keys by byte value, so "A" comes before "b", which matches the sorted key
    // order of the golden file.
    movie.advancedSettings = std::map<std::string, std::string>{{"b", "2"}, {"A", "1"}};
    movie.lockedFields = std::vector<std::string>{"summary", "title"};
    expectMatchesGolden(movie, "movie.korvesa.json");
}

TEST(SidecarGolden, ShowEpisodeSeason) {
    ShowSidecar show;
    show.exportedAt = fixtureDate();
    show.plexRatingKey = "200";
    show.type = "show";
    show.title = "Some Show";
    show.seasonCount = 2;
    show.cast = {{"Lead", std::nullopt}};
    // Setting an empty vector, not leaving it unset, makes the field encode as [] instead of being
    // omitted.
    show.lockedFields = std::vector<std::string>{};
    expectMatchesGolden(show, "show.korvesa.json");

    EpisodeSidecar episode;
    episode.exportedAt = fixtureDate();
    episode.plexRatingKey = "203";
    episode.seasonRatingKey = "201";
    episode.type = "episode";
    episode.title = "Pilot";
    episode.showTitle = "Some Show";
    episode.seasonNumber = 2;
    episode.episodeNumber = 3;
    episode.duration = 1'320'000;
    episode.writers = {"W"};
    episode.mediaFiles = {"/tv/Some Show/S02E03.mkv"};
    episode.lockedFields = std::vector<std::string>{};
    expectMatchesGolden(episode, "episode.korvesa.json");

    SeasonSidecar season;
    season.exportedAt = fixtureDate();
    season.plexRatingKey = "201";
    season.showRatingKey = "200";
    season.type = "season";
    season.title = "Season 0";
    // Season number 0 checks the zero case; the golden file name carries the two-digit padded
    // form.
    season.seasonNumber = 0;
    season.lockedFields = std::vector<std::string>{};
    expectMatchesGolden(season, "season-00.korvesa.json");
}

TEST(SidecarGolden, Music) {
    ArtistSidecar artist;
    artist.exportedAt = fixtureDate();
    artist.plexRatingKey = "300";
    artist.plexGuid = "plex://artist/a1";
    artist.type = "artist";
    // The "/" in the title exercises the escaping of "/" that the agreed form requires.
    artist.title = "AC/DC";
    artist.country = {"Australia"};
    artist.similarArtists = {"Airbourne"};
    artist.albumCount = 1;
    artist.lockedFields = std::vector<std::string>{};
    expectMatchesGolden(artist, "artist.korvesa.json");

    AlbumSidecar album;
    album.exportedAt = fixtureDate();
    album.plexRatingKey = "301";
    album.plexGuid = "plex://album/b1";
    album.artistRatingKey = "300";
    album.type = "album";
    album.title = "Back in Black";
    album.artist = "AC/DC";
    album.year = 1980;
    album.styles = {"Hard Rock"};
    album.advancedSettings = std::map<std::string, std::string>{{"useOriginalTitle", "1"}};
    album.lockedFields = std::vector<std::string>{"title"};
    expectMatchesGolden(album, "album.korvesa.json");

    TrackSidecar track;
    track.exportedAt = fixtureDate();
    track.plexRatingKey = "302";
    track.plexGuid = "plex://track/c1";
    track.albumRatingKey = "301";
    track.artistRatingKey = "300";
    track.type = "track";
    track.title = "Hells Bells";
    track.trackNumber = 1;
    track.duration = 312'000;
    track.userRating = 10.0;
    track.mediaFiles = {"/music/AC-DC/01.flac"};
    track.lockedFields = std::vector<std::string>{};
    expectMatchesGolden(track, "track.korvesa.json");

    // This manifest is decoded from its golden file instead of being built, so a re-encode that
    // differs from the input by even one byte fails the comparison below.
    MusicManifest manifest = MusicManifest::decode(readTextFile(goldenFile("music-manifest.json")));
    EXPECT_EQ(manifest.exportedAt(), fixtureDate());
    ASSERT_EQ(manifest.tracks().size(), 1U);
    expectMatchesGolden(manifest, "music-manifest.json");
}

TEST(SidecarGolden, LibrarySettings) {
    LibrarySettingsSidecar settings;
    settings.exportedAt = fixtureDate();
    settings.libraryKey = "1";
    settings.libraryTitle = "Movies";
    settings.libraryType = "movie";
    settings.agent = "tv.plex.agents.movie";
    settings.scanner = "Plex Movie";
    settings.language = "en-US";
    settings.uuid = "a1b2";
    settings.locations = {"/data/movies"};
    // The members are positional aggregates: the second preference leaves its optional texts empty
    // and sets both flags and the value list.
    settings.preferences = {
        {"enableCinemaTrailers", "Cinema trailers", "Play trailers", "bool", "1", "0", false, false, std::nullopt},
        {"hidden", "Hidden", std::nullopt, "int", std::nullopt, std::nullopt, true, true, "0:No|1:Yes"}};
    expectMatchesGolden(settings, "library-settings.json");
}

TEST(SidecarGolden, CollectionAndPlaylist) {
    CollectionSidecar collection;
    collection.exportedAt = fixtureDate();
    collection.plexRatingKey = "400";
    collection.libraryKey = "1";
    // The title holds ":" and "/", and the golden file name is the form sanitizeFileName gives it:
    // ": " becomes "- " and "/" becomes "-".
    collection.title = "Heroes: Chapter 1/2";
    collection.childCount = 2;
    collection.minYear = "1999";
    // An explicitly empty label list must still appear as [] in the output.
    collection.labels = {};
    collection.lockedFields = std::vector<std::string>{};
    expectMatchesGolden(collection, "Heroes- Chapter 1-2.collection.json");

    PlaylistSidecar playlist;
    playlist.exportedAt = fixtureDate();
    playlist.plexRatingKey = "500";
    playlist.plexGuid = "com.plexapp.agents.none://abc";
    playlist.title = "Mix";
    playlist.playlistType = "audio";
    playlist.itemCount = 2;
    playlist.items = {
        {"302", "plex://track/c1", "track", "Hells Bells", "/music/AC-DC/01.flac", "Back in Black", "AC/DC", 1, 1},
        {"303", std::nullopt, "track", "Untitled", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt}};
    expectMatchesGolden(playlist, "Mix.playlist.json");
}

TEST(SidecarGolden, PhotoAndManifest) {
    PhotoSidecar photo;
    photo.exportedAt = fixtureDate();
    photo.plexGuid = "unknown-4711";
    photo.contentHash = "2fb2c1d0b7ee1e7a5a6d0d3c5e8f6fd1f1a3a0b5e7a1d24c9d0c8f4b3a2e1d0c";
    photo.plexRatingKey = "4711";
    photo.originalFilePath = "C:/Photos/a.jpg";
    photo.filename = "a.jpg";
    photo.title = "a";
    photo.captureTime = "2019-07-01";
    photo.autoTags = {"Beach"};
    photo.lockedFields = std::vector<std::string>{};
    expectMatchesGolden(photo, "unknown-4711.korvesa.json");

    PhotoManifest manifest;
    manifest.exportedAt = fixtureDate();
    // The manifest's golden file holds this same photo, so add must copy in everything the photo
    // record encodes.
    manifest.add(photo);
    expectMatchesGolden(manifest, "photo-manifest.json");
}

}  // namespace
