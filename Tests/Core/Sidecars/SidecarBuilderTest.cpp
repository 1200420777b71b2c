/*
 * Builds each sidecar kind from server JSON and checks what the constructors fill in and what
 * encoded() writes. server<Record> parses a literal through the record's fromJSON, as the client
 * does with server replies. written re-parses a sidecar's encoded() text so single keys can be
 * checked. The cases cover duplicate tags, Windows paths, locked fields, preference values and
 * defaults, absent optional values, playlist items without files, and photos with no GUID or
 * media.
 */
#include "PlexAPI/LibraryPreferences.h"
#include "PlexAPI/PlaylistMediaItem.h"
#include "PlexAPI/PlexCollection.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "PlexAPI/PlexEpisode.h"
#include "PlexAPI/PlexLibrary.h"
#include "PlexAPI/PlexPhoto.h"
#include "PlexAPI/PlexPlaylist.h"
#include "PlexAPI/PlexTrack.h"
#include "Sidecars/AlbumSidecar.h"
#include "Sidecars/ArtistSidecar.h"
#include "Sidecars/CollectionSidecar.h"
#include "Sidecars/EpisodeSidecar.h"
#include "Sidecars/LibrarySettingsSidecar.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/PlaylistSidecar.h"
#include "Sidecars/ShowSidecar.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/TrackSidecar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// Sidecars built from the server's records as the server sends them, decoded by the client.
namespace {

using namespace korvessa;
using nlohmann::json;
using Texts = std::vector<std::string>;

// Works for any record type with a static fromJSON taking parsed JSON. Malformed text makes
// json::parse throw.
template <typename Record>
Record server(const char* text) {
    return Record::fromJSON(json::parse(text));
}

// The auto parameter makes this a template over any sidecar whose encoded() returns JSON text.
json written(const auto& sidecar) {
    return json::parse(sidecar.encoded());
}

TEST(SidecarBuilders, Movie) {
    // The duplicate genre, the role missing from "Bob", the part without a file, the repeated
    // locked field and the repeated setting id each test one rule below.
    const auto item = server<PlexAPI::PlexDetailedItem>(R"({
        "ratingKey": "101", "key": "/library/metadata/101", "type": "movie", "title": "Film",
        "titleSort": "Film, The", "Genre": [{"tag": "Drama"}, {"tag": "Drama"}], "Director": [{"tag": "D"}],
        "Role": [{"tag": "Ann", "role": "Hero"}, {"tag": "Bob"}],
        "Media": [{"Part": [{"file": "C:\\Movies\\Film\\cd1.mkv"}, {"id": 2}]}, {"Part": [{"file": "C:\\Movies\\Film\\cd2.mkv"}]}],
        "Field": [{"name": "title", "locked": true}, {"name": "summary", "locked": true},
                  {"name": "title", "locked": true}, {"name": "year", "locked": false}],
        "Preferences": {"Setting": [{"id": "a", "label": "A", "type": "text", "value": "1"},
                                    {"id": "b", "label": "B", "type": "text", "default": "d"},
                                    {"id": "c", "label": "C", "type": "text"},
                                    {"id": "a", "label": "A", "type": "text", "value": "2"}]}})");
    const Sidecar movie(item);
    // The movie sidecar writes schema version "1.1".
    EXPECT_EQ(movie.schemaVersion, "1.1");
    EXPECT_EQ(movie.sortTitle, "Film, The");
    // Genres keep duplicates in server order. A cast entry without a "role" gets a nullopt role.
    EXPECT_EQ(movie.genres, (Texts{"Drama", "Drama"}));
    EXPECT_EQ(movie.cast, (std::vector<Sidecar::CastMember>{{"Ann", "Hero"}, {"Bob", std::nullopt}}));
    // Every part with a file is kept, across all Media entries, with backslashes turned into "/".
    // The part that has only an "id" is skipped.
    EXPECT_EQ(movie.mediaFiles, (Texts{"C:/Movies/Film/cd1.mkv", "C:/Movies/Film/cd2.mkv"}));
    // Only fields with "locked": true are listed. The repeated "title" appears once, and the
    // result comes back as summary before title.
    EXPECT_EQ(movie.lockedFields, (Texts{"summary", "title"}));
    // A setting takes its "value", else its "default". "c" has neither and is left out, and the
    // later "a" replaces the earlier one, giving "2".
    EXPECT_EQ(movie.advancedSettings, (std::map<std::string, std::string>{{"a", "2"}, {"b", "d"}}));

    const json bare = written(Sidecar(
        server<PlexAPI::PlexDetailedItem>(R"({"ratingKey": "1", "key": "/k", "type": "movie", "title": "Bare"})")));
    // With no data from the server, optional values are left out of the JSON entirely, while every
    // list is written as an empty array.
    for (const char* key : {"plexGuid", "year", "rating", "audienceRating", "userRating", "advancedSettings"}) {
        EXPECT_FALSE(bare.contains(key)) << key;
    }
    for (const char* key : {"genres", "directors", "writers", "countries", "collections", "labels", "cast",
                            "mediaFiles", "lockedFields"}) {
        EXPECT_EQ(bare[key], json::array()) << key;
    }
    EXPECT_EQ(bare["cast"], json::array());
}

// For a show, childCount becomes seasonCount and leafCount becomes episodeCount.
TEST(SidecarBuilders, ShowAndEpisode) {
    const ShowSidecar show(server<PlexAPI::PlexDetailedItem>(R"({"ratingKey": "200", "key": "/k", "type": "show",
        "title": "Show", "childCount": 3, "leafCount": 30, "Role": [{"tag": "Lead"}]})"));
    EXPECT_EQ(show.seasonCount, 3);
    EXPECT_EQ(show.episodeCount, 30);
    EXPECT_EQ(show.cast, (std::vector<ShowSidecar::CastMember>{{"Lead", std::nullopt}}));
    const json bareShow = written(ShowSidecar(
        server<PlexAPI::PlexDetailedItem>(R"({"ratingKey": "200", "key": "/k", "type": "show", "title": "Show"})")));
    // Without those counts the keys are omitted, but lockedFields is still written as an empty
    // array.
    EXPECT_FALSE(bareShow.contains("seasonCount") || bareShow.contains("episodeCount") ||
                 bareShow.contains("advancedSettings"));
    EXPECT_EQ(bareShow["lockedFields"], json::array());

    // For an episode, parentIndex becomes seasonNumber and index becomes episodeNumber. The parent
    // and grandparent keys and titles become the season and show fields.
    const EpisodeSidecar episode(server<PlexAPI::PlexEpisode>(R"({"ratingKey": "203", "key": "/k",
        "type": "episode", "title": "Pilot", "parentRatingKey": "201", "grandparentRatingKey": "200",
        "parentTitle": "Season 2", "grandparentTitle": "Show", "index": 3, "parentIndex": 2, "duration": 900,
        "Writer": [{"tag": "W"}], "Media": [{"Part": [{"id": 1}]}]})"));
    // Episodes write schema version "1.0".
    EXPECT_EQ(episode.schemaVersion, "1.0");
    EXPECT_EQ(episode.seasonNumber, 2);
    EXPECT_EQ(episode.episodeNumber, 3);
    EXPECT_EQ(episode.seasonRatingKey, "201");
    EXPECT_EQ(episode.showRatingKey, "200");
    EXPECT_EQ(episode.showTitle, "Show");
    EXPECT_EQ(episode.seasonTitle, "Season 2");
    EXPECT_EQ(episode.writers, Texts{"W"});
    // The only part has no file, so mediaFiles stays empty.
    EXPECT_TRUE(episode.mediaFiles.empty());
    EXPECT_EQ(episode.lockedFields, Texts{});
    const json bareEpisode = written(EpisodeSidecar(
        server<PlexAPI::PlexEpisode>(R"({"ratingKey": "1", "key": "/k", "type": "episode", "title": "E"})")));
    // Without parent or grandparent keys in the record, the season and show rating keys are left
    // out of the JSON.
    EXPECT_FALSE(bareEpisode.contains("seasonRatingKey") || bareEpisode.contains("showRatingKey"));
}

TEST(SidecarBuilders, Music) {
    // For an artist, childCount becomes albumCount and leafCount becomes trackCount. Country,
    // Similar and Style become their own lists, and the schema version is "2.0".
    const ArtistSidecar artist(server<PlexAPI::PlexDetailedItem>(R"({"ratingKey": "300", "key": "/k",
        "type": "artist", "title": "AC/DC", "childCount": 17, "leafCount": 200, "Country": [{"tag": "Australia"}],
        "Similar": [{"tag": "Airbourne"}], "Style": [{"tag": "Hard Rock"}]})"));
    EXPECT_EQ(artist.schemaVersion, "2.0");
    EXPECT_EQ(artist.albumCount, 17);
    EXPECT_EQ(artist.trackCount, 200);
    EXPECT_EQ(artist.country, Texts{"Australia"});
    EXPECT_EQ(artist.similarArtists, Texts{"Airbourne"});
    EXPECT_EQ(artist.styles, Texts{"Hard Rock"});
    // With no Preferences in the record, advancedSettings stays unset rather than becoming an
    // empty map.
    EXPECT_FALSE(artist.advancedSettings);
    EXPECT_EQ(artist.lockedFields, Texts{});

    const auto albumItem = server<PlexAPI::PlexDetailedItem>(
        R"({"ratingKey": "301", "key": "/k", "type": "album", "title": "Back in Black", "year": 1980, "leafCount": 10})");
    // The artist key and name come from the caller, not from the album JSON. leafCount gives
    // trackCount.
    const AlbumSidecar album(albumItem, "300", "AC/DC");
    EXPECT_EQ(album.artistRatingKey, "300");
    EXPECT_EQ(album.artist, "AC/DC");
    EXPECT_EQ(album.trackCount, 10);
    // Passing nullopt for both leaves the artist keys out of the JSON.
    const json bareAlbum = written(AlbumSidecar(albumItem, std::nullopt, std::nullopt));
    EXPECT_FALSE(bareAlbum.contains("artist") || bareAlbum.contains("artistRatingKey"));

    // The track's parent fields fill the album fields and its grandparent fields fill the artist
    // fields. The whole-number userRating 10 reads as 10.0.
    const TrackSidecar track(server<PlexAPI::PlexTrack>(R"({"ratingKey": "302", "key": "/k", "type": "track",
        "title": "Hells Bells", "guid": "plex://track/c1", "parentRatingKey": "301", "grandparentRatingKey": "300",
        "parentTitle": "Back in Black", "grandparentTitle": "AC/DC", "index": 1, "userRating": 10,
        "Media": [{"Part": [{"file": "D:\\Music\\01.flac"}]}], "Field": [{"name": "title", "locked": 1}]})"));
    EXPECT_EQ(track.albumRatingKey, "301");
    EXPECT_EQ(track.artistRatingKey, "300");
    EXPECT_EQ(track.album, "Back in Black");
    EXPECT_EQ(track.artist, "AC/DC");
    EXPECT_EQ(track.trackNumber, 1);
    EXPECT_EQ(track.userRating, 10.0);
    EXPECT_EQ(track.mediaFiles, Texts{"D:/Music/01.flac"});
    // "locked": 1 counts as locked, just as true does.
    EXPECT_EQ(track.lockedFields, Texts{"title"});
    // A record without "year" writes no "year" key.
    EXPECT_FALSE(written(track).contains("year"));
}

TEST(SidecarBuilders, LibrarySettingsAndCollection) {
    // The library's key and type become libraryKey and libraryType. The locations stay in the
    // order given, "/b" before "/a".
    const auto library = server<PlexAPI::PlexLibrary>(R"({"key": "1", "type": "movie", "title": "Movies",
        "agent": "tv.plex.agents.movie", "scanner": "Plex Movie", "language": "en-US", "uuid": "u", "refreshing": true})");
    const std::vector<PlexAPI::LibraryPreferences::Setting> settings{
        server<PlexAPI::LibraryPreferences::Setting>(
            R"({"id": "p", "label": "P", "type": "bool", "default": "1", "hidden": true})"),
        server<PlexAPI::LibraryPreferences::Setting>(R"({"id": "q", "label": "Q", "type": "int"})")};
    const LibrarySettingsSidecar sidecar(library, {"/b", "/a"}, settings);
    EXPECT_EQ(sidecar.libraryKey, "1");
    EXPECT_EQ(sidecar.libraryType, "movie");
    EXPECT_EQ(sidecar.agent, "tv.plex.agents.movie");
    EXPECT_EQ(sidecar.locations, (Texts{"/b", "/a"}));
    ASSERT_EQ(sidecar.preferences.size(), 2U);
    // The "default" text and the "hidden" flag are copied. "advanced" is false when the server
    // omits it.
    EXPECT_EQ(sidecar.preferences[0].defaultValue, "1");
    EXPECT_TRUE(sidecar.preferences[0].hidden);
    EXPECT_FALSE(sidecar.preferences[1].advanced);
    // A setting with neither value nor default is written with exactly these keys, with no value
    // or default key at all.
    EXPECT_EQ(written(sidecar)["preferences"][1], json::parse(R"({"id": "q", "label": "Q", "type": "int",
                                                                  "hidden": false, "advanced": false})"));

    // Only "1" and 1 make a smart collection. "0", 2 and a missing key all give false.
    const std::vector<std::pair<std::string, bool>> smartValues{{R"("smart": "1",)", true},
                                                                {R"("smart": 1,)", true},
                                                                {R"("smart": "0",)", false},
                                                                {R"("smart": 2,)", false},
                                                                {"", false}};
    for (const auto& [smart, expected] : smartValues) {
        // The empty entry splices nothing, so that record has no "smart" key.
        const std::string text = R"({"ratingKey": "400", "key": "/k", "type": "collection", "title": "Heroes", )" +
                                 smart + R"( "Preferences": {"Setting": [
            {"id": "mode", "label": "M", "type": "int", "default": "0"},
            {"id": "none", "label": "N", "type": "int"}]}})";
        const CollectionSidecar collection(PlexAPI::PlexCollection::fromJSON(json::parse(text)), "7");
        EXPECT_EQ(collection.isSmart, expected) << smart;
        EXPECT_EQ(collection.libraryKey, "7");
        // The setting with a default is kept. "none" has neither value nor default, so it is
        // dropped.
        EXPECT_EQ(collection.advancedSettings, (std::map<std::string, std::string>{{"mode", "0"}}));
        EXPECT_EQ(collection.lockedFields, Texts{});
        EXPECT_TRUE(collection.labels.empty());
    }
}

TEST(SidecarBuilders, Playlist) {
    // leafCount 99 is not used. itemCount comes from the item list passed in.
    const auto playlist = server<PlexAPI::PlexPlaylist>(R"({"ratingKey": "500", "title": "Mix", "leafCount": 99})");
    const std::vector<PlexAPI::PlaylistMediaItem> items{
        server<PlexAPI::PlaylistMediaItem>(R"({"ratingKey": "1", "key": "/k", "type": "track", "title": "A",
            "Media": [{"Part": []}, {"Part": [{"file": "/later.flac"}]}]})"),
        server<PlexAPI::PlaylistMediaItem>(R"({"ratingKey": "2", "key": "/k", "type": "track", "title": "B",
            "index": 4, "Media": [{"Part": [{"file": "/b.flac"}]}]})")};
    const PlaylistSidecar sidecar(playlist, items);
    EXPECT_EQ(sidecar.itemCount, 2);
    EXPECT_FALSE(sidecar.isSmart);
    EXPECT_EQ(sidecar.items[0].filePath, std::nullopt);
    EXPECT_EQ(sidecar.items[1].filePath, "/b.flac");
    EXPECT_EQ(sidecar.items[1].index, 4);
    // Playlists write no lockedFields key.
    EXPECT_FALSE(written(sidecar).contains("lockedFields"));
    // With no playlist type in the record, the type folder is "other".
    EXPECT_EQ(PlaylistSidecar::typeFolderName(sidecar.playlistType), "other");

    // An empty item list still writes itemCount 0 and an empty items array.
    const PlaylistSidecar empty(playlist, {});
    EXPECT_EQ(written(empty)["itemCount"], 0);
    EXPECT_EQ(written(empty)["items"], json::array());
}

TEST(SidecarBuilders, Photo) {
    // Without a guid the photo's GUID is "unknown-" plus its rating key, and the file name is
    // built from it. Without media the path is "" and the file name is "unknown".
    const PhotoSidecar unnamed(
        server<PlexAPI::PlexPhoto>(R"({"ratingKey": "4711", "key": "/k", "type": "photo", "title": "IMG"})"), "hash");
    EXPECT_EQ(unnamed.plexGuid, "unknown-4711");
    EXPECT_EQ(unnamed.fileName(), "unknown-4711.korvesa.json");
    EXPECT_EQ(unnamed.originalFilePath, "");
    EXPECT_EQ(unnamed.filename, "unknown");
    EXPECT_EQ(unnamed.title, "IMG");
    EXPECT_EQ(written(unnamed)["tags"], json::array());
    EXPECT_EQ(written(unnamed)["autoTags"], json::array());

    // This photo's two parts carry Windows paths, so the next checks show which part is used and
    // how the path is rewritten.
    const PhotoSidecar photo(server<PlexAPI::PlexPhoto>(R"({"ratingKey": "1", "key": "/k", "type": "photo",
        "title": "a", "guid": "plex://photo/5d77", "titleSort": "A", "originallyAvailableAt": "2019-07-01",
        "Tag": [{"tag": "Family"}], "autotag": [{"tag": "Beach"}],
        "Media": [{"Part": [{"file": "C:\\Photos\\a.jpg"}, {"file": "C:\\Photos\\b.jpg"}]}]})"),
                             "hash");
    // The GUID's stem plus ".korvesa.json" gives the file name.
    EXPECT_EQ(photo.fileName(), "plex--photo--5d77.korvesa.json");
    // The first part of the first Media is used. Its backslashes become "/", and filename is its
    // last path component.
    EXPECT_EQ(photo.originalFilePath, "C:/Photos/a.jpg");
    EXPECT_EQ(photo.filename, "a.jpg");
    EXPECT_EQ(photo.sortTitle, "A");
    // originallyAvailableAt becomes captureTime, "Tag" becomes tags and "autotag" becomes
    // autoTags. The content hash is the string passed to the constructor.
    EXPECT_EQ(photo.captureTime, "2019-07-01");
    EXPECT_EQ(photo.tags, Texts{"Family"});
    EXPECT_EQ(photo.autoTags, Texts{"Beach"});
    EXPECT_EQ(photo.contentHash, "hash");
}

}  // namespace
