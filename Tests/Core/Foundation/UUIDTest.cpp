/*
 * Checks UUID generation, text form and parsing: random gives version 4 identifiers written in
 * upper case, parse accepts either case, and only the bare 36-character hyphenated form is
 * accepted.
 */
#include "Foundation/UUID.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using korvessa::UUID;

TEST(UUID, RandomIdentifiersAreVersion4TextsInUpperCase) {
    std::set<UUID> seen;
    for (int round = 0; round < 100; ++round) {
        const UUID uuid = UUID::random();
        const std::string text = uuid.text();
        ASSERT_EQ(text.size(), 36U);
        // Index 14 holds the version digit and index 19 the variant digit, which must be 8, 9, A
        // or B.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string_view("89AB").find(text[19]), std::string_view::npos) << text;
        EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos) << text;
        EXPECT_EQ(UUID::parse(text), uuid);
        seen.insert(uuid);
    }
    // A hundred draws with no repeat shows identifiers are not fixed or reused; the std::set also
    // relies on UUID ordering.
    EXPECT_EQ(seen.size(), 100U);
}

TEST(UUID, ParsesEitherCaseAndWritesUpperCase) {
    const auto parsed = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), parsed);
    // A default-constructed UUID is all zeros.
    EXPECT_EQ(UUID().text(), "00000000-0000-0000-0000-000000000000");
}

TEST(UUID, RejectsEverythingButThe36CharacterForm) {
    for (const std::string_view text : {
             "",
             "E621E1F8C36C495A93FC0C247A3E6E5F",       // no hyphens
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",    // one digit short
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",  // one digit long
             "E621E1F8-C36C-495A-93FC+0C247A3E6E5F",   // wrong separator
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",   // not a hex digit
             "{E621E1F8-C36C-495A-93FC-0C247A3E6E5}",
         }) {
        EXPECT_EQ(UUID::parse(text), std::nullopt) << text;
    }
}

}  // namespace
