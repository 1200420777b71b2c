/*
 * Table-driven checks of strict decimal integer parsing, server version parsing and ordering, and
 * the minimum-version rule that gates server capabilities. Each row pairs an input with the exact
 * result expected, and the input text is streamed on failure, so a changed rule shows up as the
 * single row that broke.
 */
#include "PlexAPI/DecimalInteger.h"
#include "PlexAPI/PlexServerVersion.h"
#include "PlexAPI/ServerCapability.h"

#include <gtest/gtest.h>

namespace {

using korvessa::fromRaw;
using korvessa::PlexAPI::parseDecimalInteger;
using korvessa::PlexAPI::PlexServerVersion;
using korvessa::PlexAPI::ServerCapability;

// Only an optional single sign followed by digits is accepted. Spaces, decimals, letters, a lone
// sign and a doubled sign are refused, and a value one past INT64_MAX returns nullopt instead of
// wrapping.
TEST(DecimalInteger, AcceptsOnlyASignAndDigitsWithinRange) {
    const std::vector<std::pair<std::string, std::optional<int64_t>>> cases = {
        {"42", 42},
        {"+7", 7},
        {"-12", -12},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.5", std::nullopt},
        {"12ab", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseDecimalInteger(text), expected) << text;
}

// Surrounding spaces and tabs are trimmed into raw, but a trailing newline fails the whole text,
// as does a letter inside a component. In 1.43.3.10828-abcdef012 the suffix stays in raw but is
// dropped from the description. A leading minus is skipped in the description, a leading plus is
// kept, and "1.-2" stops after the first component.
TEST(PlexServerVersion, ParsesComponentsAndKeepsTheTrimmedText) {
    struct Case {
        std::string text;
        std::optional<std::vector<int64_t>> components;
        std::string raw;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"1.43.3.10828-abcdef012", {{1, 43, 3, 10828}}, "1.43.3.10828-abcdef012", "1.43.3.10828"},
        {" \t1.40.2 ", {{1, 40, 2}}, "1.40.2", "1.40.2"},
        {"1..43", {{1, 43}}, "1..43", "1..43"},
        {"-1.2", {{1, 2}}, "-1.2", "1.2"},
        {"+1.2", {{1, 2}}, "+1.2", "+1.2"},
        {"1.40.2\n", std::nullopt, "", ""},
        {"1.4a", std::nullopt, "", ""},
        {"", std::nullopt, "", ""},
        {"-", std::nullopt, "", ""},
        {"1.-2", {{1}}, "1.-2", "1."},
    };
    for (const Case& c : cases) {
        const std::optional<PlexServerVersion> version = PlexServerVersion::parse(c.text);
        ASSERT_EQ(version.has_value(), c.components.has_value()) << c.text;
        if (!version) continue;
        EXPECT_EQ(version->components, *c.components) << c.text;
        EXPECT_EQ(version->raw, c.raw) << c.text;
        EXPECT_EQ(version->description(), c.description) << c.text;
    }
}

TEST(PlexServerVersion, ComparesComponentsWithMissingOnesAsZero) {
    const auto v = [](std::string_view text) { return PlexServerVersion::parse(text).value(); };
    EXPECT_EQ(v("1.43"), v("1.43.0"));
    EXPECT_EQ(v("1.43"), v("1.43.0.0-x"));
    EXPECT_LT(v("1.43"), v("1.43.0.1"));
    EXPECT_GT(v("1.44"), v("1.43.99"));
    EXPECT_EQ(PlexServerVersion::fromComponents({1, 43, 3, 10828}).raw, "1.43.3.10828");
}

// Every capability is checked one build below its minimum and at it. An unknown server version
// never qualifies, raw names round-trip, and a text that is not a capability's raw name yields
// nullopt.
TEST(ServerCapability, IsAvailableFromItsMinimumVersion) {
    for (const ServerCapability capability : korvessa::PlexAPI::kAllServerCapabilities) {
        EXPECT_FALSE(isAvailable(capability, PlexServerVersion::parse("1.43.3.10827")));
        EXPECT_TRUE(isAvailable(capability, PlexServerVersion::parse("1.43.3.10828")));
        EXPECT_TRUE(isAvailable(capability, PlexServerVersion::parse("1.44")));
        EXPECT_FALSE(isAvailable(capability, std::nullopt));
        EXPECT_EQ(minimumVersion(capability).description(), "1.43.3.10828");
        EXPECT_EQ(fromRaw<ServerCapability>(toRaw(capability)), capability);
    }
    EXPECT_EQ(displayName(ServerCapability::clearLogo), "Logo Artwork");
    EXPECT_EQ(fromRaw<ServerCapability>("ClearLogo"), std::nullopt);
}

}  // namespace
