/*
 * Checks three filters over a PreferenceMap. defaultResets keeps only values exactly equal to
 * "-1", and explicitPreferences keeps every other entry. nonEmptyPreferences drops only empty
 * values.
 */
#include "PlexAPI/PreferenceMap.h"

#include <gtest/gtest.h>

namespace {

using korvessa::PlexAPI::PreferenceMap;

TEST(PreferenceMap, FiltersSplitDefaultResetsFromExplicitValues) {
    // d has a trailing space and e's first bytes are not an ASCII '-'. The match is byte-exact, so
    // neither counts as the reset.
    const PreferenceMap preferences{{"a", "-1"},
                                    {"b", "2"},
                                    {"c", ""},
                                    {"d", "-1 "},
                                    {"e",
                                     "\xE2\x88\x92"
                                     "1"}};  // d, e: not the reset
    EXPECT_EQ(korvessa::PlexAPI::defaultResets(preferences), (PreferenceMap{{"a", "-1"}}));
    // The empty value in c still counts as explicit, because only "-1" is excluded.
    EXPECT_EQ(korvessa::PlexAPI::explicitPreferences(preferences), (PreferenceMap{{"b", "2"},
                                                                                  {"c", ""},
                                                                                  {"d", "-1 "},
                                                                                  {"e",
                                                                                   "\xE2\x88\x92"
                                                                                   "1"}}));
    // The reset "-1" in a survives here; only c, whose value is empty, is removed.
    EXPECT_EQ(korvessa::PlexAPI::nonEmptyPreferences(preferences), (PreferenceMap{{"a", "-1"},
                                                                                  {"b", "2"},
                                                                                  {"d", "-1 "},
                                                                                  {"e",
                                                                                   "\xE2\x88\x92"
                                                                                   "1"}}));
}

}  // namespace
