/*
 * Builds the fake server's sample catalogue. Helper functions make streams, preference lists and
 * whole items. The add functions for shows, artists and photo albums derive every child's rating
 * key from its parent's key, so keys and parent links line up without any lookup. demo() adds
 * movies, then shows, music, photos, collections and playlists, and that order of add calls is the
 * listing order; collection and playlist members name keys the helpers produce. addGeneratedMovies
 * appends many movies with distinct identifiers for larger listings.
 */
#include "Support/FakeMediaItems.h"

namespace korvessa::testing {

namespace {

// Pads 0 to 9 with a leading zero for episode codes: 3 gives "03", while 12 stays "12".
std::string twoDigits(int64_t number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// A video stream is always hevc with the resolution label in displayTitle; transfer and
// dolbyVision default to empty and false, so only callers wanting an HDR stream pass them.
FakeStream video(std::string resolution, std::string transfer = {}, bool dolbyVision = false) {
    return {.streamType = 1,
            .codec = "hevc",
            .displayTitle = std::move(resolution),
            .colorTrc = std::move(transfer),
            .dolbyVision = dolbyVision};
}

// Audio is always eac3 titled "5.1"; the tag fills languageTag and the readable name fills
// language.
FakeStream audio(std::string tag, std::string language) {
    return {.streamType = 2,
            .codec = "eac3",
            .languageTag = std::move(tag),
            .language = std::move(language),
            .displayTitle = "5.1"};
}

// Subtitles are srt and carry the tag but no readable language; the title is shown exactly as
// given.
FakeStream subtitle(std::string tag, std::string title, bool hearingImpaired = false) {
    return {.streamType = 3,
            .codec = "srt",
            .languageTag = std::move(tag),
            .displayTitle = std::move(title),
            .hearingImpaired = hearingImpaired};
}

// The three item settings given to every movie and, through addShow, to every show.
std::vector<FakeSetting> moviePreferences() {
    return {{"languageOverride", "Metadata language", "text", "", ""},
            {"useOriginalTitle", "Use original title", "int", "-1", "-1"},
            {"enableCreditsMarkerGeneration", "Credits detection", "int", "-1", "-1"}};
}

// Mode and sort fill the last string of the first two settings; demo passes "-1" and "1" for one
// collection and "0" and "0" for the other.
std::vector<FakeSetting> collectionPreferences(std::string mode, std::string sort) {
    return {{"collectionMode", "Collection mode", "int", "-1", std::move(mode)},
            {"collectionSort", "Collection order", "int", "0", std::move(sort)},
            {"collectionFilterBasedOnUser", "Filter by user", "bool", "0", "0"}};
}

// Builds a section "1" movie whose folder and file follow title and year: Heat of 1995 lives in
// "/media/films/Heat (1995)" with "Heat (1995).mkv" inside it. Everything else is shared by every
// movie: a two-hour 1080p mkv with one video, English audio and English subtitle stream, the same
// ratings, roles and preferences.
FakeMediaItem movie(std::string key, std::string title, int64_t year, std::string imdb, std::string tmdb,
                    std::vector<std::string> genres, std::string director, std::string studio) {
    const std::string folder = "/media/films/" + title + " (" + std::to_string(year) + ")";
    FakeMediaItem item{
        .ratingKey = key,
        .sectionKey = "1",
        .type = "movie",
        .title = title,
        .texts = {{"summary", title + " is a film of " + std::to_string(year) + "."},
                  {"studio", std::move(studio)},
                  {"contentRating", "R"},
                  {"originallyAvailableAt", std::to_string(year) + "-06-01"},
                  {"titleSort", title}},
        .numbers = {{"year", year}, {"duration", 7'200'000}, {"addedAt", 1'600'000'000}, {"updatedAt", 1'700'000'000}},
        .reals = {{"rating", 8.1}, {"audienceRating", 8.6}},
        .tags = {{"Genre", std::move(genres)},
                 {"Director", {std::move(director)}},
                 {"Country", {"United States of America"}}},
        .roles = {{"Lead Actor", "Lead"}, {"Second Actor", "Partner"}},
        .guids = {"imdb://" + std::move(imdb), "tmdb://" + std::move(tmdb)},
        .locations = {folder},
        .media = {{.videoResolution = "1080",
                   .container = "mkv",
                   .duration = 7'200'000,
                   .parts = {{.file = folder + "/" + title + " (" + std::to_string(year) + ").mkv",
                              .size = 12'000'000'000,
                              .streams = {video("1080p"), audio("en", "English"), subtitle("en", "English (SRT)")}}}}},
        .preferences = moviePreferences(),
    };
    return item;
}

// Adds a show with its seasons and episodes. Season s gets key show+1+10s and episode e of it key
// season+1+e, so show 200 has seasons 201 and 211 with episodes 202 to 204 and 212 to 213. A
// season fits nine episodes before its keys meet the next season's, and the key must be numeric
// text, since stoll parses it.
void addShow(FakeMediaItems& items, std::string key, std::string title, std::vector<std::vector<std::string>> seasons,
             int64_t firstSeasonIndex) {
    const int64_t showKey = std::stoll(key);
    items.add({.ratingKey = key,
               .sectionKey = "2",
               .type = "show",
               .title = title,
               .texts = {{"summary", "A series."}, {"studio", "North Studio"}, {"contentRating", "TV-14"}},
               .numbers = {{"year", 2019}, {"addedAt", 1'600'000'000}, {"updatedAt", 1'700'000'000}},
               .tags = {{"Genre", {"Drama"}}},
               .guids = {"tvdb://" + std::to_string(showKey * 7), "imdb://tt" + std::to_string(9'000'000 + showKey)},
               .locations = {"/media/shows/" + title},
               .preferences = moviePreferences()});
    for (std::size_t s = 0; s < seasons.size(); ++s) {
        const int64_t index = firstSeasonIndex + static_cast<int64_t>(s);
        const std::string seasonKey = std::to_string(showKey + 1 + static_cast<int64_t>(s) * 10);
        // Season numbers start at firstSeasonIndex and index 0 is titled "Specials": Harbour Town
        // starts at 0, so its seasons 251 and 261 are Specials and Season 1.
        const std::string seasonTitle = index == 0 ? "Specials" : "Season " + std::to_string(index);
        items.add({.ratingKey = seasonKey,
                   .sectionKey = "2",
                   .type = "season",
                   .parentKey = key,
                   .title = seasonTitle,
                   .numbers = {{"index", index}, {"addedAt", 1'600'000'000}, {"updatedAt", 1'700'000'000}}});
        for (std::size_t e = 0; e < seasons[s].size(); ++e) {
            const int64_t episodeIndex = static_cast<int64_t>(e) + 1;
            // The code names the episode file: season 1 episode 2 gives "S01E02" and
            // "/media/shows/Northern Lights/Season 1/Northern Lights - S01E02.mkv".
            const std::string code = "S" + twoDigits(index) + "E" + twoDigits(episodeIndex);
            // The air date packs season and episode into month and day digits: the first episode
            // of the first season airs "2019-01-10", and the third of the second airs
            // "2019-02-12".
            items.add(
                {.ratingKey = std::to_string(std::stoll(seasonKey) + 1 + static_cast<int64_t>(e)),
                 .sectionKey = "2",
                 .type = "episode",
                 .parentKey = seasonKey,
                 .title = seasons[s][e],
                 .texts = {{"summary", "An episode."},
                           {"contentRating", "TV-14"},
                           {"originallyAvailableAt", "2019-0" + std::to_string(s + 1) + "-1" + std::to_string(e)}},
                 .numbers = {{"index", episodeIndex}, {"duration", 2'700'000}, {"year", 2019}},
                 .tags = {{"Director", {"Episode Director"}}, {"Writer", {"Episode Writer"}}},
                 .media = {{.container = "mkv",
                            .duration = 2'700'000,
                            .parts = {{.file = "/media/shows/" + title + "/" + seasonTitle + "/" + title + " - " +
                                               code + ".mkv",
                                       .size = 1'500'000'000,
                                       .streams = {video("1080p"), audio("en", "English")}}}}}});
        }
    }
}

// Adds an artist with albums and tracks. Album a gets key artist+10(a+1) and track t key
// album+1+t: artist 300 has albums 310 and 320 with tracks 311 to 313 and 321 to 322, and artist
// 350 has album 360 with 361 and 362. Albums fit nine tracks before meeting the next album's key.
void addArtist(FakeMediaItems& items, std::string key, std::string name,
               std::vector<std::pair<std::string, std::vector<std::string>>> albums) {
    const int64_t artistKey = std::stoll(key);
    items.add({.ratingKey = key,
               .sectionKey = "3",
               .type = "artist",
               .title = name,
               .texts = {{"summary", name + " made records."}, {"titleSort", name}},
               .tags = {{"Genre", {"Jazz"}}, {"Style", {"Modal"}}, {"Mood", {"Cool"}}, {"Country", {"United States"}}},
               .locations = {"/media/music/" + name}});
    for (std::size_t a = 0; a < albums.size(); ++a) {
        const std::string albumKey = std::to_string(artistKey + 10 * (static_cast<int64_t>(a) + 1));
        // Album years count up from 1959 in album order.
        items.add({.ratingKey = albumKey,
                   .sectionKey = "3",
                   .type = "album",
                   .parentKey = key,
                   .title = albums[a].first,
                   .texts = {{"summary", "An album."}},
                   .numbers = {{"year", 1959 + static_cast<int64_t>(a)}, {"addedAt", 1'600'000'000}},
                   .reals = {{"userRating", 8}},
                   .tags = {{"Genre", {"Jazz"}}}});
        for (std::size_t t = 0; t < albums[a].second.size(); ++t) {
            const std::string& track = albums[a].second[t];
            // Track files are numbered from 1 in the album folder, as "/media/music/Miles
            // Davis/Kind of Blue/1 So What.flac", each with a single flac audio stream.
            items.add({.ratingKey = std::to_string(std::stoll(albumKey) + 1 + static_cast<int64_t>(t)),
                       .sectionKey = "3",
                       .type = "track",
                       .parentKey = albumKey,
                       .title = track,
                       .numbers = {{"index", static_cast<int64_t>(t) + 1}, {"duration", 300'000}},
                       .tags = {{"Mood", {"Cool"}}, {"Genre", {"Jazz"}}},
                       .media = {{.container = "flac",
                                  .duration = 300'000,
                                  .parts = {{.file = "/media/music/" + name + "/" + albums[a].first + "/" +
                                                     std::to_string(t + 1) + " " + track + ".flac",
                                             .size = 30'000'000,
                                             .streams = {{.streamType = 2, .codec = "flac"}}}}}}});
        }
    }
}

// Adds the album as a "photo" item without a parent, and its pictures as "photo" items whose
// parentKey is the album, keyed album+1+p: album 400 holds 401 to 403.
void addPhotoAlbum(FakeMediaItems& items, std::string key, std::string title,
                   std::vector<std::pair<std::string, std::string>> photos) {
    items.add({.ratingKey = key,
               .sectionKey = "4",
               .type = "photo",
               .title = title,
               .numbers = {{"addedAt", 1'600'000'000}, {"updatedAt", 1'700'000'000}}});
    for (std::size_t p = 0; p < photos.size(); ++p) {
        const auto& [file, photoTitle] = photos[p];
        FakeMediaItem photo{.ratingKey = std::to_string(std::stoll(key) + 1 + static_cast<int64_t>(p)),
                            .sectionKey = "4",
                            .type = "photo",
                            .parentKey = key,
                            .title = photoTitle,
                            .numbers = {{"year", 2020}, {"addedAt", 1'600'000'000}},
                            .media = {{.container = "jpeg",
                                       .parts = {{.file = "/media/photos/" + title + "/" + file, .size = 4'000'000}}}}};
        // Only the first picture gets a summary, so the demo has photos both with and without one.
        if (p == 0) photo.texts["summary"] = "The first picture of " + title + ".";
        items.add(std::move(photo));
    }
}

}  // namespace

// Items are added in listing order: six movies, two shows, two artists, two photo albums, two
// collections in section "1" and three playlists without a section.
FakeMediaItems FakeMediaItems::demo() {
    FakeMediaItems items;
    items.add(movie("101", "Heat", 1995, "tt0113277", "949", {"Crime", "Thriller"}, "Michael Mann", "Forward Pass"));
    items.add(movie("102", "Ronin", 1998, "tt0122690", "8195", {"Action", "Crime"}, "John Frankenheimer", "FGM"));
    // Arrival departs from the standard movie: it has an original title, a 4k version with a Dolby
    // Vision HDR10 video stream, German audio, a hearing-impaired subtitle, locked title fields
    // and a "4K" label.
    FakeMediaItem arrival = movie("103", "Arrival", 2016, "tt2543164", "329865", {"Drama", "Science Fiction"},
                                  "Denis Villeneuve", "Lava Bear");
    arrival.texts["originalTitle"] = "Story of Your Life";
    arrival.media.front().videoResolution = "4k";
    arrival.media.front().parts.front().streams = {video("4K DoVi/HDR10", "smpte2084", true), audio("en", "English"),
                                                   audio("de", "Deutsch"), subtitle("en", "English SDH (SRT)", true)};
    arrival.lockedFields = {"title", "titleSort"};
    arrival.tags["Label"] = {"4K"};
    items.add(std::move(arrival));
    items.add(
        movie("104", "Sicario", 2015, "tt3397884", "273481", {"Crime", "Drama"}, "Denis Villeneuve", "Black Label"));
    items.add(movie("105", "The Thomas Crown Affair", 1999, "tt0155267", "913", {"Crime", "Romance"}, "John McTiernan",
                    "Irish DreamTime"));
    // 106 repeats Heat's title, year and external identifiers but adds an edition title and an
    // edition file name, so two items share one film.
    FakeMediaItem cut = movie("106", "Heat", 1995, "tt0113277", "949", {"Crime"}, "Michael Mann", "Forward Pass");
    cut.texts["editionTitle"] = "Director's Cut";
    cut.media.front().parts.front().file = "/media/films/Heat (1995)/Heat (1995) {edition-Director's Cut}.mkv";
    items.add(std::move(cut));

    addShow(items, "200", "Northern Lights", {{"Arrival", "The Long Night", "Thaw"}, {"Return", "Aurora"}}, 1);
    addShow(items, "250", "Harbour Town", {{"Behind the Scenes"}, {"Pilot", "Tides"}}, 0);

    addArtist(items, "300", "Miles Davis",
              {{"Kind of Blue", {"So What", "Freddie Freeloader", "Blue in Green"}},
               {"Sketches of Spain", {"Concierto de Aranjuez", "Will o' the Wisp"}}});
    addArtist(items, "350", "Nina Simone", {{"Little Girl Blue", {"Mood Indigo", "My Baby Just Cares for Me"}}});

    addPhotoAlbum(items, "400", "Holidays",
                  {{"Beach.jpg", "Beach at sunset"}, {"Harbour.jpg", "Harbour"}, {"Hill.jpg", "Hill"}});
    addPhotoAlbum(items, "410", "Family", {{"Birthday.jpg", "Birthday"}, {"Garden.jpg", "Garden"}});

    // The collection's minYear and maxYear match the years of its members 101 (1995) and 102
    // (1998).
    items.add({.ratingKey = "500",
               .sectionKey = "1",
               .type = "collection",
               .title = "Heist Films",
               .texts = {{"titleSort", "Heist Films"},
                         {"summary", "Crews and vaults."},
                         {"subtype", "movie"},
                         {"contentRating", "R"},
                         {"minYear", "1995"},
                         {"maxYear", "1998"}},
               .numbers = {{"addedAt", 1'650'000'000}, {"updatedAt", 1'700'000'000}},
               .tags = {{"Label", {"Franchise"}}},
               .lockedFields = {"titleSort"},
               .preferences = collectionPreferences("-1", "1"),
               .members = {"101", "102"}});
    items.add({.ratingKey = "501",
               .sectionKey = "1",
               .type = "collection",
               .title = "Denis Villeneuve",
               .texts = {{"subtype", "movie"}},
               .numbers = {{"addedAt", 1'650'000'000}, {"updatedAt", 1'700'000'000}},
               .preferences = collectionPreferences("0", "0"),
               .members = {"103", "104"}});

    // Playlist 600 holds the first track of each album, and its duration of 900000 equals three
    // tracks of 300000 each.
    items.add({.ratingKey = "600",
               .type = "playlist",
               .title = "Road Trip",
               .texts = {{"summary", "Songs for the car."}, {"playlistType", "audio"}},
               .numbers = {{"duration", 900'000}, {"addedAt", 1'650'000'000}, {"updatedAt", 1'700'000'000}},
               .members = {"311", "321", "361"}});
    items.add({.ratingKey = "601",
               .type = "playlist",
               .title = "Movie Night",
               .texts = {{"summary", ""}, {"playlistType", "video"}},
               .numbers = {{"addedAt", 1'650'000'000}},
               .members = {"101", "103"}});
    // The smart playlist has no members, no section and no numbers.
    items.add({.ratingKey = "602",
               .type = "playlist",
               .title = "Recently Played",
               .texts = {{"playlistType", "audio"}},
               .smart = true});
    return items;
}

// Appends count movies keyed firstKey, firstKey+1 and so on, reserving space first. With firstKey
// 1000, i 3 gives key 1003, year 1953, "tt5001003", tmdb "101003" and "Director 3"; years cycle
// through 1950 to 2024 and directors through 97 names.
void FakeMediaItems::addGeneratedMovies(const std::string& sectionKey, int count, int64_t firstKey) {
    items.reserve(items.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int64_t key = firstKey + i;
        FakeMediaItem generated = movie(std::to_string(key), "Generated Film " + std::to_string(i), 1950 + i % 75,
                                        "tt" + std::to_string(5'000'000 + key), std::to_string(100'000 + key),
                                        {"Drama"}, "Director " + std::to_string(i % 97), "Studio");
        generated.sectionKey = sectionKey;
        // A third, tvdb identifier gives each generated movie three external identifiers.
        generated.guids.push_back("tvdb://" + std::to_string(key));
        items.push_back(std::move(generated));
    }
}

}  // namespace korvessa::testing
