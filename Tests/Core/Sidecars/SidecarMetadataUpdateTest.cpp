/*
 * Checks how metadataUpdate maps each sidecar kind onto a PlexAPI::MetadataUpdate. List fields
 * come across even when empty. Optional fields come across only when they are set. lockedFields
 * turns from a list into a set. A field that does not belong to a kind stays absent.
 */
#include "Sidecars/SidecarMetadataUpdate.h"

#include "Sidecars/ArtistSidecar.h"
#include "Sidecars/EpisodeSidecar.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/SeasonSidecar.h"
#include "Sidecars/Sidecar.h"

#include <gtest/gtest.h>

namespace {

using korvessa::metadataUpdate;
using korvessa::PlexAPI::MetadataUpdate;
using Names = std::vector<std::string>;

// An empty collections list still comes across as an engaged empty list. The unset tagline stays
// absent. The locked names collapse into a sorted set, so the duplicate "title" appears once.
// Styles and similarArtists are not movie fields and stay unset.
TEST(SidecarMetadataUpdate, MovieCopiesListsAlwaysAndOptionalFieldsWhenPresent) {
    korvessa::Sidecar movie;
    movie.title = "Heat";
    movie.summary = "A heist.";
    movie.userRating = 8.5;
    movie.collections = {};
    movie.genres = {"Crime"};
    movie.countries = {"USA"};
    movie.lockedFields = Names{"title", "genre", "title"};
    movie.year = 1995;
    movie.mediaFiles = {"/data/Heat.mkv"};

    const MetadataUpdate update = metadataUpdate(movie);
    EXPECT_EQ(update.title, "Heat");
    EXPECT_EQ(update.summary, "A heist.");
    EXPECT_FALSE(update.tagline);
    EXPECT_EQ(update.userRating, 8.5);
    EXPECT_EQ(update.collections, Names{});
    EXPECT_EQ(update.genres, Names{"Crime"});
    EXPECT_EQ(update.countries, Names{"USA"});
    EXPECT_EQ(update.lockedFields, (std::set<std::string>{"genre", "title"}));
    EXPECT_FALSE(update.styles);
    EXPECT_FALSE(update.similarArtists);
}

TEST(SidecarMetadataUpdate, EachKindSetsOnlyItsOwnFields) {
    korvessa::EpisodeSidecar episode;
    episode.title = "Pilot";
    const MetadataUpdate episodeUpdate = metadataUpdate(episode);
    // The episode never set directors, yet they arrive as an engaged empty list, while genres and
    // lockedFields stay absent.
    EXPECT_EQ(episodeUpdate.directors, Names{});
    EXPECT_FALSE(episodeUpdate.advancedSettings);
    EXPECT_FALSE(episodeUpdate.genres);
    EXPECT_FALSE(episodeUpdate.lockedFields);

    korvessa::SeasonSidecar season;
    season.title = "Season 1";
    season.advancedSettings = std::map<std::string, std::string>{{"episodeSort", "1"}};
    season.lockedFields = Names{};
    const MetadataUpdate seasonUpdate = metadataUpdate(season);
    EXPECT_EQ(seasonUpdate.advancedSettings, season.advancedSettings);
    // An empty locked list gives an engaged empty set, which is distinct from the episode's absent
    // one above.
    EXPECT_EQ(seasonUpdate.lockedFields, std::set<std::string>{});
    EXPECT_FALSE(seasonUpdate.genres);

    korvessa::ArtistSidecar artist;
    artist.title = "Band";
    artist.country = {"Iceland"};
    // The artist's field named country feeds the update's countries.
    EXPECT_EQ(metadataUpdate(artist).countries, Names{"Iceland"});

    korvessa::PhotoSidecar photo;
    photo.captureTime = "2020-06-01 10:00:00";
    const MetadataUpdate photoUpdate = metadataUpdate(photo);
    EXPECT_FALSE(photoUpdate.title);
    // The capture time is passed through as text unchanged, and with no title set the update
    // carries none.
    EXPECT_EQ(photoUpdate.originallyAvailableAt, "2020-06-01 10:00:00");
}

}  // namespace
