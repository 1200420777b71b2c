#include "PlexAPI/MetadataUpdate.h"

#include <gtest/gtest.h>

namespace {

using korvessa::PlexAPI::MetadataUpdate;
using korvessa::PlexAPI::QueryItem;
using Items = std::vector<QueryItem>;

TEST(MetadataUpdateQuery, NothingSetSendsNothing) {
    EXPECT_TRUE(MetadataUpdate{}.queryItems().empty());
}

TEST(MetadataUpdateQuery, WithoutLockedFieldsNoLockIsWritten) {
    MetadataUpdate update;
    update.title = "Heat";
    EXPECT_EQ(update.queryItems(), (Items{{"title.value", "Heat"}}));
    update.genres = std::vector<std::string>{};
    update.labels = std::vector<std::string>{"b", "a", "b"};
    EXPECT_EQ(
        update.queryItems(),
        (Items{
            {"title.value", "Heat"}, {"label[0].tag.tag", "b"}, {"label[1].tag.tag", "a"}, {"label[2].tag.tag", "b"}}));
}

TEST(MetadataUpdateQuery, EveryFieldInWireOrderWithItsLock) {
    const MetadataUpdate update{
        .title = "T",
        .originalTitle = "O",
        .sortTitle = "S",
        .editionTitle = "E",
        .summary = "",
        .tagline = "G",
        .contentRating = "R",
        .studio = "St",
        .originallyAvailableAt = "1995-12-15",
        .userRating = 8,
        .genres = std::vector<std::string>{"Crime"},
        .collections = std::vector<std::string>{},
        .labels = std::vector<std::string>{},
        .directors = std::vector<std::string>{"D"},
        .writers = std::vector<std::string>{"W"},
        .countries = std::vector<std::string>{"C"},
        .styles = std::vector<std::string>{"Sy"},
        .moods = std::vector<std::string>{"M"},
        .similarArtists = std::vector<std::string>{"A"},
        .advancedSettings = std::map<std::string, std::string>{{"useOriginalTitle", "1"}},
        .lockedFields = std::set<std::string>{"titleSort", "genre", "sortTitle", "userRating"},
    };
    EXPECT_EQ(update.queryItems(), (Items{
                                       {"title.value", "T"},
                                       {"title.locked", "0"},
                                       {"originalTitle.value", "O"},
                                       {"originalTitle.locked", "0"},
                                       {"editionTitle.value", "E"},
                                       {"editionTitle.locked", "0"},
                                       {"titleSort.value", "S"},
                                       {"titleSort.locked", "1"},
                                       {"summary.value", ""},
                                       {"summary.locked", "0"},
                                       {"tagline.value", "G"},
                                       {"tagline.locked", "0"},
                                       {"contentRating.value", "R"},
                                       {"contentRating.locked", "0"},
                                       {"studio.value", "St"},
                                       {"studio.locked", "0"},
                                       {"originallyAvailableAt.value", "1995-12-15"},
                                       {"originallyAvailableAt.locked", "0"},
                                       {"userRating.value", "8.0"},
                                       {"genre[0].tag.tag", "Crime"},
                                       {"genre.locked", "1"},
                                       {"collection[].tag.tag", ""},
                                       {"collection.locked", "0"},
                                       {"label[].tag.tag", ""},
                                       {"label.locked", "0"},
                                       {"director[0].tag.tag", "D"},
                                       {"director.locked", "0"},
                                       {"writer[0].tag.tag", "W"},
                                       {"writer.locked", "0"},
                                       {"country[0].tag.tag", "C"},
                                       {"country.locked", "0"},
                                       {"style[0].tag.tag", "Sy"},
                                       {"style.locked", "0"},
                                       {"mood[0].tag.tag", "M"},
                                       {"mood.locked", "0"},
                                       {"similar[0].tag.tag", "A"},
                                       {"similar.locked", "0"},
                                   }));
}

TEST(MetadataUpdateQuery, EmptyListOfAnotherKindSendsOnlyItsLock) {
    MetadataUpdate update;
    update.genres = std::vector<std::string>{};
    update.lockedFields = std::set<std::string>{};
    EXPECT_EQ(update.queryItems(), (Items{{"genre.locked", "0"}}));
}

TEST(MetadataUpdateQuery, RatingIsTheShortestRoundTripWithAFraction) {
    const std::vector<std::pair<double, std::string>> cases{{8, "8.0"},     {7.5, "7.5"}, {0, "0.0"},     {0.1, "0.1"},
                                                            {9.95, "9.95"}, {-1, "-1.0"}, {1e20, "1e+20"}};
    for (const auto& [rating, text] : cases) {
        MetadataUpdate update;
        update.userRating = rating;
        update.lockedFields = std::set<std::string>{"userRating"};
        EXPECT_EQ(update.queryItems(), (Items{{"userRating.value", text}})) << rating;
    }
}

}  // namespace
