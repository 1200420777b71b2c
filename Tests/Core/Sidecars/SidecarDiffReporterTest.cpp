/*
 * Checks the SidecarDiffReporter functions, which compare an old and a new sidecar of one kind and
 * return a NewsItem for each reported change. A DiffContext carries the server, library, source
 * text, optional parent context, edition and job run into every item. Local helpers build a
 * context, a baseline movie and a playlist, and list the field names of returned items. Shared
 * tests fix item identity, title wording, list, cast and settings comparison and rating text. The
 * per-kind tests fix which fields count, the order items come in, and how groupKey is chosen.
 */
#include "Sidecars/SidecarDiffReporter.h"

#include "Sidecars/AlbumSidecar.h"
#include "Sidecars/ArtistSidecar.h"
#include "Sidecars/CollectionSidecar.h"
#include "Sidecars/EpisodeSidecar.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/PlaylistSidecar.h"
#include "Sidecars/SeasonSidecar.h"
#include "Sidecars/ShowSidecar.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/TrackSidecar.h"

#include <gtest/gtest.h>

#include <locale>
#include <regex>
#include <set>

namespace {

using namespace korvessa;
using namespace korvessa::SidecarDiffReporter;
using Texts = std::vector<std::string>;

// Fixed server, library and source values. The parent context and edition title are set only when
// given.
DiffContext context(std::optional<std::string> parent = std::nullopt,
                    std::optional<std::string> edition = std::nullopt) {
    DiffContext result;
    result.serverId = "machine";
    result.serverName = "Home";
    result.libraryName = "Movies";
    result.source = "Export: Movies";
    result.parentContext = std::move(parent);
    result.editionTitle = std::move(edition);
    return result;
}

std::vector<std::string> fieldNames(const std::vector<NewsItem>& items) {
    std::vector<std::string> names;
    // Reads through detail with ->, so every item must carry a detail. "?" marks one without a
    // fieldName.
    for (const NewsItem& item : items) names.push_back(item.detail->fieldName.value_or("?"));
    return names;
}

// The baseline movie has a GUID, two genres and a cast where Bob has no role. Tests change copies
// of it.
Sidecar movie() {
    Sidecar sidecar;
    sidecar.plexRatingKey = "101";
    sidecar.plexGuid = "plex://movie/1";
    sidecar.type = "movie";
    sidecar.title = "Film";
    sidecar.genres = {"Drama", "Crime"};
    sidecar.cast = {{"Ann", "Hero"}, {"Bob", std::nullopt}};
    return sidecar;
}

TEST(SidecarDiffShared, ItemsCarryTheContextAndFreshIdentifiers) {
    Sidecar before = movie();
    Sidecar after = movie();
    after.title = "New Film";
    after.year = 2021;
    DiffContext withRun = context("Parent");
    withRun.jobRunId = "run-1";
    // Title and Year both changed, so two items come back in that order.
    const auto items = diffMovie(before, after, withRun);
    ASSERT_EQ(items.size(), 2U);

    const NewsItem& item = items[0];
    // Each id must be an upper-case version-4 UUID, and the two items must not share one.
    EXPECT_TRUE(
        std::regex_match(item.id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << item.id;
    EXPECT_NE(items[0].id, items[1].id);
    EXPECT_EQ(item.category, NewsCategory::metadataChange);
    EXPECT_EQ(item.severity, NewsSeverity::info);
    EXPECT_FALSE(item.readAt);
    EXPECT_EQ(item.source, "Export: Movies");
    // The group key is the movie's GUID.
    EXPECT_EQ(item.groupKey, "plex://movie/1");
    // Titles read "<Field> changed for '<new title>' (<parent>)", and the detail holds old and new
    // text.
    EXPECT_EQ(item.title, "Title changed for 'New Film' (Parent)");
    EXPECT_EQ(item.itemTitle, "New Film");
    EXPECT_EQ(item.serverId, "machine");
    EXPECT_EQ(item.serverName, "Home");
    EXPECT_EQ(item.libraryName, "Movies");
    EXPECT_EQ(item.jobRunId, "run-1");
    NewsItemDetail expected;
    expected.fieldName = "Title";
    expected.oldValue = "Film";
    expected.newValue = "New Film";
    EXPECT_EQ(item.detail, expected);
    // The year was unset before, so oldValue is nullopt rather than empty text.
    EXPECT_EQ(items[1].detail->oldValue, std::nullopt);
    EXPECT_EQ(items[1].detail->newValue, "2021");

    // An empty parent context still adds " ()". No parent context adds nothing.
    EXPECT_EQ(diffMovie(before, after, context("")).front().title, "Title changed for 'New Film' ()");
    EXPECT_EQ(diffMovie(before, after, context()).front().title, "Title changed for 'New Film'");
    // An empty edition leaves the key as it is. Otherwise " {edition-<title>}" is appended.
    EXPECT_EQ(groupKeyWithEdition("g", context(std::nullopt, "")), "g");
    EXPECT_EQ(groupKeyWithEdition("g", context(std::nullopt, "Director's Cut")), "g {edition-Director's Cut}");
}

TEST(SidecarDiffShared, ListComparisons) {
    struct Case {
        Texts old;
        Texts current;
        std::optional<Texts> added;
        std::optional<Texts> removed;
        bool changed;
    };
    const std::string composed = "Caf\u00e9";
    const std::string decomposed = "Cafe\u0301";
    // Order and repeats don't count, and composed and decomposed "é" compare equal. Case does
    // count, so "a" to "A" is a change.
    const std::vector<Case> cases{
        {{"A", "B"}, {"B", "A"}, std::nullopt, std::nullopt, false},
        {{"A"}, {"A", "A"}, std::nullopt, std::nullopt, false},
        {{composed}, {decomposed}, std::nullopt, std::nullopt, false},
        {{}, {"A", "A"}, Texts{"A", "A"}, std::nullopt, true},
        {{"A", "B"}, {"B", "C"}, Texts{"C"}, Texts{"A"}, true},
        {{"a"}, {"A"}, Texts{"A"}, Texts{"a"}, true},
    };
    // Each changed list gives one item. Its added and removed lists stay nullopt rather than
    // empty, and it has no old or new value. Going from nothing to {"A","A"} lists "A" twice.
    for (const Case& c : cases) {
        const auto items = diffStringList("Genres", c.old, c.current, "Film", "key", context());
        ASSERT_EQ(items.size(), c.changed ? 1U : 0U);
        if (!c.changed) continue;
        EXPECT_EQ(items[0].title, "Genres changed for 'Film'");
        EXPECT_EQ(items[0].detail->fieldName, "Genres");
        EXPECT_EQ(items[0].detail->added, c.added);
        EXPECT_EQ(items[0].detail->removed, c.removed);
        EXPECT_FALSE(items[0].detail->oldValue || items[0].detail->newValue);
    }
}

TEST(SidecarDiffShared, CastComparisons) {
    // A nullopt role and an empty role compare equal, and order is ignored, so this gives no item.
    EXPECT_TRUE(
        diffCast({{"Ann", std::nullopt}, {"Bob", "X"}}, {{"Bob", "X"}, {"Ann", ""}}, "Film", "k", context()).empty());
    // A changed role shows as removing "Ann as Old" and adding "Ann as New". An empty role shows
    // the name alone, as in "Cid". Bob going from nullopt to "" is no change.
    const auto items = diffCast({{"Ann", "Old"}, {"Bob", std::nullopt}}, {{"Ann", "New"}, {"Cid", ""}, {"Bob", ""}},
                                "Film", "k", context("Show"));
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].title, "Cast changed for 'Film' (Show)");
    EXPECT_EQ(items[0].detail->fieldName, "Cast");
    EXPECT_EQ(items[0].detail->added, (Texts{"Ann as New", "Cid"}));
    EXPECT_EQ(items[0].detail->removed, (Texts{"Ann as Old"}));
}

TEST(SidecarDiffShared, AdvancedSettingsComparisons) {
    using Map = std::optional<Settings>;
    struct Case {
        Map old;
        Map current;
        std::optional<std::string> description;
    };
    // A nullopt map equals an empty one, and keys are compared after Unicode normalization. Each
    // change is written "key: old -> new", with "(none)" for a missing side. Changes are joined by
    // "; " in byte order, so "B" comes before "a", while the unchanged "same" is left out.
    const std::vector<Case> cases{
        {std::nullopt, Settings{}, std::nullopt},
        {Settings{{"a", "1"}}, Settings{{"a", "1"}}, std::nullopt},
        {Settings{{"Cafe\u0301", "x"}}, Settings{{"Caf\u00e9", "x"}}, std::nullopt},
        {std::nullopt, Settings{{"mode", "2"}}, "mode: (none) -> 2"},
        {Settings{{"mode", "2"}}, std::nullopt, "mode: 2 -> (none)"},
        {Settings{{"b", "1"}, {"B", "1"}, {"a", "0"}, {"same", "s"}}, Settings{{"b", "2"}, {"a", "1"}, {"same", "s"}},
         "B: 1 -> (none); a: 0 -> 1; b: 1 -> 2"},
    };
    for (const Case& c : cases) {
        const auto items = diffAdvancedSettings(c.old, c.current, "Film", "k", context());
        ASSERT_EQ(items.size(), c.description ? 1U : 0U) << c.description.value_or("-");
        if (!c.description) continue;
        EXPECT_EQ(items[0].title, "Advanced settings changed for 'Film'");
        EXPECT_EQ(items[0].detail->fieldName, "Advanced Settings");
        EXPECT_EQ(items[0].detail->changeDescription, c.description);
        EXPECT_FALSE(items[0].detail->added || items[0].detail->oldValue);
    }
}

// A locale whose numbers use a decimal comma, standing in for the user's.
struct CommaDecimals : std::numpunct<char> {
    // A decimal-comma facet, installed globally to show that rating text still uses a point.
    [[nodiscard]] char do_decimal_point() const override { return ','; }
};

TEST(SidecarDiffShared, RatingsShowOneDecimalWithAPoint) {
    // locale::global returns the locale it replaces, and it is put back at the end of the test.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    struct Case {
        std::optional<double> old;
        std::optional<double> current;
        std::optional<std::string> oldText;
        std::optional<std::string> newText;
    };
    // Ratings are shown with one decimal: 7.26 gives "7.3" and -0.25 gives "-0.2". 7.04 against
    // 7.01 still yields an item, so the raw numbers are compared, not the shown text.
    const std::vector<Case> cases{
        {7.04, 7.01, "7.0", "7.0"},    {std::nullopt, 7.26, std::nullopt, "7.3"},
        {6.0, 6.04, "6.0", "6.0"},     {8.0, std::nullopt, "8.0", std::nullopt},
        {-0.25, 10.0, "-0.2", "10.0"},
    };
    for (const Case& c : cases) {
        Sidecar before = movie();
        Sidecar after = movie();
        before.rating = c.old;
        after.rating = c.current;
        const auto items = diffMovie(before, after, context());
        ASSERT_EQ(items.size(), 1U);
        EXPECT_EQ(items[0].title, "Rating changed for 'Film'");
        EXPECT_EQ(items[0].detail->oldValue, c.oldText);
        EXPECT_EQ(items[0].detail->newValue, c.newText);
    }
    std::locale::global(previous);
}

TEST(SidecarDiffVideo, MovieAndShow) {
    Sidecar before = movie();
    Sidecar after = movie();
    // Export time, schema version, media files, locked fields, edition, GUID and rating key are
    // all ignored. So is the order of genres and cast, and a nullopt role against an empty one.
    after.exportedAt = before.exportedAt + std::chrono::hours(1);
    after.schemaVersion = "9";
    after.mediaFiles = {"/x.mkv"};
    after.lockedFields = Texts{"title"};
    after.editionTitle = "Cut";
    after.plexGuid = "other";
    after.plexRatingKey = "2";
    after.genres = {"Crime", "Drama"};
    after.cast = {{"Bob", ""}, {"Ann", "Hero"}};
    EXPECT_TRUE(diffMovie(before, after, context()).empty());

    after.title = "Film 2";
    after.year = 2021;
    after.genres.push_back("Noir");
    after.plexGuid.reset();
    const auto items = diffMovie(before, after, context());
    // Changed fields come back in a fixed order, not the order they were set in.
    EXPECT_EQ(fieldNames(items), (Texts{"Title", "Year", "Genres"}));
    // Without a GUID, the new sidecar's rating key "2" groups the items.
    for (const NewsItem& item : items) EXPECT_EQ(item.groupKey, "2");
    after.plexGuid = "";
    // An empty GUID is used as the key as it stands, with no fall-back to the rating key.
    EXPECT_EQ(diffMovie(before, after, context()).front().groupKey, "");  // an empty GUID is still a GUID

    // Every other movie field changes against the baseline. Summary goes from unset to "", which
    // counts as a change, and cast goes from two members to none.
    Sidecar every = movie();
    every.originalTitle = "O";
    every.sortTitle = "S";
    every.summary = "";
    every.tagline = "T";
    every.contentRating = "R";
    every.studio = "St";
    every.originallyAvailableAt = "2020-01-01";
    every.audienceRating = 1;
    every.userRating = 2;
    every.directors = {"D"};
    every.writers = {"W"};
    every.countries = {"C"};
    every.collections = {"Co"};
    every.labels = {"L"};
    every.cast = {};
    every.advancedSettings = Settings{{"k", "v"}};
    EXPECT_EQ(fieldNames(diffMovie(movie(), every, context())),
              (Texts{"Original Title", "Sort Title", "Summary", "Tagline", "Content Rating", "Studio",
                     "Originally Available At", "Audience Rating", "User Rating", "Directors", "Writers", "Countries",
                     "Collections", "Labels", "Cast", "Advanced Settings"}));
    // Item 2 is Summary, and its new value is the empty text.
    EXPECT_EQ(diffMovie(movie(), every, context())[2].detail->newValue, "");

    ShowSidecar show;
    show.plexRatingKey = "200";
    show.title = "Show";
    show.seasonCount = 3;
    // The changed show differs in season count, episode count and cast.
    ShowSidecar changed = show;
    changed.seasonCount = 4;
    changed.episodeCount = 40;
    changed.cast = {{"Lead", std::nullopt}};
    const auto showItems = diffShow(show, changed, context(std::nullopt, "Extended"));
    EXPECT_EQ(fieldNames(showItems), (Texts{"Season Count", "Episode Count", "Cast"}));
    EXPECT_EQ(showItems[0].detail->oldValue, "3");
    EXPECT_EQ(showItems[0].detail->newValue, "4");
    // The show is grouped by its rating key plus the edition suffix. An empty edition adds no
    // suffix.
    EXPECT_EQ(showItems[0].groupKey, "200 {edition-Extended}");
    EXPECT_EQ(diffShow(show, changed, context(std::nullopt, "")).front().groupKey, "200");
}

TEST(SidecarDiffVideo, SeasonAndEpisode) {
    SeasonSidecar season;
    season.plexRatingKey = "201";
    season.title = "Season 1";
    season.seasonNumber = 1;
    SeasonSidecar newSeason = season;
    newSeason.summary = "Now with summary";
    newSeason.seasonNumber = 2;
    newSeason.showRatingKey = "x";
    newSeason.lockedFields = Texts{"title"};
    // Show rating key and locked fields are ignored, so only Summary and Season Number are
    // reported.
    auto items = diffSeason(season, newSeason, context("Some Show (2001)"));
    EXPECT_EQ(fieldNames(items), (Texts{"Summary", "Season Number"}));
    EXPECT_EQ(items[0].title, "Summary changed for 'Season 1' (Some Show (2001))");
    // With a parent context the season is grouped by it. Without one it is grouped by its rating
    // key, "201".
    EXPECT_EQ(items[0].groupKey, "Some Show (2001)");
    EXPECT_FALSE(items[0].detail->oldValue);
    EXPECT_EQ(items[1].detail->oldValue, "1");
    EXPECT_EQ(diffSeason(season, newSeason, context()).front().groupKey, "201");

    EpisodeSidecar episode;
    episode.plexRatingKey = "301";
    episode.title = "Pilot";
    episode.showTitle = "Some Show";
    episode.duration = 900;
    episode.directors = {"A", "B"};
    EpisodeSidecar newEpisode = episode;
    newEpisode.showTitle = "Renamed Show";
    newEpisode.directors = {"B", "A"};
    newEpisode.mediaFiles = {"/y.mkv"};
    // Show title, director order and media files don't count for episodes.
    EXPECT_TRUE(diffEpisode(episode, newEpisode, context()).empty());

    newEpisode.title = "Pilot (Extended)";
    newEpisode.duration = 960;
    newEpisode.summary = "S";
    newEpisode.contentRating = "TV-14";
    newEpisode.originallyAvailableAt = "2001-01-01";
    newEpisode.seasonNumber = 1;
    newEpisode.episodeNumber = 1;
    newEpisode.directors = {"A", "B", "C"};
    newEpisode.writers = {"W"};
    items = diffEpisode(episode, newEpisode, context());
    // Episode fields come back in this fixed order, so items[6] is Duration.
    EXPECT_EQ(fieldNames(items), (Texts{"Title", "Summary", "Content Rating", "Originally Available At",
                                        "Season Number", "Episode Number", "Duration", "Directors", "Writers"}));
    // With a show title, the item names "<show> — <title>" and is grouped by the show title.
    EXPECT_EQ(items[0].title, "Title changed for 'Renamed Show \u2014 Pilot (Extended)'");
    EXPECT_EQ(items[0].detail->oldValue, "Pilot");
    EXPECT_EQ(items[0].detail->newValue, "Pilot (Extended)");
    EXPECT_EQ(items[0].groupKey, "Renamed Show");
    EXPECT_EQ(items[6].detail->oldValue, "900");
    EXPECT_EQ(items[6].detail->newValue, "960");

    // With no show title, itemTitle is the bare title. The group is the parent context when one is
    // given, else the rating key.
    newEpisode.showTitle.reset();
    items = diffEpisode(episode, newEpisode, context());
    EXPECT_EQ(items[0].itemTitle, "Pilot (Extended)");
    EXPECT_EQ(items[0].groupKey, "301");
    EXPECT_EQ(diffEpisode(episode, newEpisode, context("Parent")).front().groupKey, "Parent");
}

TEST(SidecarDiffMusic, ArtistAlbumTrack) {
    ArtistSidecar artist;
    artist.plexRatingKey = "1";
    artist.title = "Artist";
    ArtistSidecar newArtist = artist;
    newArtist.similarArtists = {"Other"};
    newArtist.albumCount = 2;
    // Artists are grouped by GUID, else by rating key. The parent context is never used for them.
    auto items = diffArtist(artist, newArtist, context("ignored for grouping"));
    EXPECT_EQ(fieldNames(items), (Texts{"Album Count", "Similar Artists"}));
    EXPECT_EQ(items[0].groupKey, "1");
    newArtist.plexGuid = "plex://artist/1";
    EXPECT_EQ(diffArtist(artist, newArtist, context("Parent")).front().groupKey, "plex://artist/1");

    AlbumSidecar album;
    album.plexRatingKey = "2";
    album.title = "Album";
    album.artist = "Artist";
    // The album's artist name and artist key are not compared.
    AlbumSidecar newAlbum = album;
    newAlbum.artist = "Other Artist";
    newAlbum.artistRatingKey = "9";
    EXPECT_TRUE(diffAlbum(album, newAlbum, context()).empty());
    newAlbum.userRating = 8;
    newAlbum.title = "Album (Remastered)";
    newAlbum.year = 1999;
    newAlbum.genres = {"Rock"};
    items = diffAlbum(album, newAlbum, context());
    // Album fields come in the order Title, User Rating, Year, Genres. A rating of 8 shows as
    // "8.0" with an empty old value.
    EXPECT_EQ(fieldNames(items), (Texts{"Title", "User Rating", "Year", "Genres"}));
    EXPECT_FALSE(items[1].detail->oldValue);
    EXPECT_EQ(items[1].detail->newValue, "8.0");

    TrackSidecar track;
    track.plexRatingKey = "3";
    track.title = "Track";
    track.userRating = 6.0;
    // A track's album name and media files are not compared.
    TrackSidecar newTrack = track;
    newTrack.album = "Elsewhere";
    newTrack.mediaFiles = {"/a.flac"};
    EXPECT_TRUE(diffTrack(track, newTrack, context()).empty());
    newTrack.userRating = 6.04;
    newTrack.duration = 1000;
    newTrack.collections = {"C"};
    newTrack.moods = {"M"};
    items = diffTrack(track, newTrack, context());
    EXPECT_EQ(fieldNames(items), (Texts{"User Rating", "Duration", "Moods", "Collections"}));
    // 6.0 to 6.04 is reported even though both show as "6.0".
    EXPECT_EQ(items[0].detail->oldValue, items[0].detail->newValue);
    EXPECT_EQ(items[1].detail->newValue, "1000");
}

TEST(SidecarDiffLibrary, PhotoAndCollection) {
    PhotoSidecar photo;
    photo.plexGuid = "plex://photo/1";
    photo.contentHash = "aa";
    photo.filename = "a.jpg";
    photo.title = "Beach";
    // Content hash, file name and file path are not compared for photos.
    PhotoSidecar newPhoto = photo;
    newPhoto.contentHash = "bb";
    newPhoto.filename = "b.jpg";
    newPhoto.originalFilePath = "/b.jpg";
    EXPECT_TRUE(diffPhoto(photo, newPhoto, context()).empty());
    newPhoto.title.reset();
    newPhoto.userRating = 4;
    newPhoto.autoTags = {"Sea"};
    const auto items = diffPhoto(photo, newPhoto, context());
    EXPECT_EQ(fieldNames(items), (Texts{"Title", "User Rating", "Auto Tags"}));
    // The title is cleared, so the item names the photo by its new file name. Its newValue is
    // nullopt.
    EXPECT_EQ(items[0].title, "Title changed for 'b.jpg'");
    EXPECT_EQ(items[0].detail->oldValue, "Beach");
    EXPECT_FALSE(items[0].detail->newValue);
    EXPECT_EQ(items[1].detail->newValue, "4.0");
    EXPECT_EQ(items[0].groupKey, "plex://photo/1");

    CollectionSidecar collection;
    collection.plexRatingKey = "4";
    collection.title = "Heroes";
    // The smart flag and the library key are not compared for collections.
    CollectionSidecar newCollection = collection;
    newCollection.isSmart = true;
    newCollection.libraryKey = "2";
    EXPECT_TRUE(diffCollection(collection, newCollection, context()).empty());
    newCollection.minYear = "1999";
    newCollection.maxYear = "2001";
    newCollection.childCount = 3;
    newCollection.labels = {"L"};
    newCollection.advancedSettings = Settings{{"collectionMode", "1"}};
    EXPECT_EQ(fieldNames(diffCollection(collection, newCollection, context())),
              (Texts{"Min Year", "Max Year", "Child Count", "Labels", "Advanced Settings"}));
    // Years are compared as text, so "01999" stays as written in the old value.
    collection.minYear = "01999";
    EXPECT_EQ(diffCollection(collection, newCollection, context()).front().detail->oldValue, "01999");
}

// Each item gets the given key and title with type "track", and its other fields are left empty.
// itemCount is the number of pairs.
PlaylistSidecar playlist(const std::vector<std::pair<std::string, std::string>>& items) {
    PlaylistSidecar sidecar;
    sidecar.plexRatingKey = "5";
    sidecar.title = "Mix";
    sidecar.itemCount = static_cast<int64_t>(items.size());
    for (const auto& [key, title] : items) {
        sidecar.items.push_back(
            {key, std::nullopt, "track", title, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    }
    return sidecar;
}

TEST(SidecarDiffLibrary, Playlist) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> old;
        std::vector<std::pair<std::string, std::string>> current;
        std::optional<Texts> added;
        std::optional<Texts> removed;
        bool changed;
    };
    const std::vector<Case> cases{
        {{{"1", "A"}, {"2", "B"}}, {{"2", "B"}, {"1", "A"}}, std::nullopt, std::nullopt, false},
        {{{"1", "A"}, {"2", "B"}}, {{"2", "B"}, {"3", "C"}}, Texts{"C"}, Texts{"A"}, true},
        {{{"1", "A"}, {"2", "B"}}, {{"3", "C"}, {"4", "D"}}, Texts{"C", "D"}, Texts{"A", "B"}, true},
        {{{"1", "A"}}, {{"1", "A"}, {"9", "N"}, {"9", "N"}}, Texts{"N", "N"}, std::nullopt, true},
        {{{"1", "A"}}, {{"1", "A renamed"}}, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        PlaylistSidecar before = playlist(c.old);
        PlaylistSidecar after = playlist(c.current);
        // The item count is copied over so that only the Items field can differ.
        after.itemCount = before.itemCount;
        const auto items = diffPlaylist(before, after, context());
        ASSERT_EQ(items.size(), c.changed ? 1U : 0U);
        if (!c.changed) continue;
        EXPECT_EQ(items[0].title, "Playlist items changed for 'Mix'");
        EXPECT_EQ(items[0].detail->fieldName, "Items");
        EXPECT_EQ(items[0].detail->added, c.added);
        EXPECT_EQ(items[0].detail->removed, c.removed);
    }

    // The title, count, smart flag and items all change, while locked fields don't count. The
    // smart flag is shown as "false" and "true".
    PlaylistSidecar before = playlist({{"1", "A"}});
    PlaylistSidecar after = playlist({{"2", "B"}});
    after.title = "Mix 2";
    after.isSmart = true;
    after.itemCount = 11;
    after.lockedFields = Texts{"title"};
    const auto items = diffPlaylist(before, after, context());
    EXPECT_EQ(fieldNames(items), (Texts{"Title", "Item Count", "Smart", "Items"}));
    EXPECT_EQ(items[1].detail->oldValue, "1");
    EXPECT_EQ(items[1].detail->newValue, "11");
    EXPECT_EQ(items[2].title, "Smart flag changed for 'Mix 2'");
    EXPECT_EQ(items[2].detail->oldValue, "false");
    EXPECT_EQ(items[2].detail->newValue, "true");
}

}  // namespace
