/*
 * Checks how ServerSelector::select picks one server from a list and how preferredServerName names
 * the one to show. The helpers build resources carrying only a name and an ownership flag, and
 * configurations carrying only a default server name. Selection tries an explicit preference, then
 * the configured default, then an owned server, then the first in the list, with names matched
 * without regard to case. A missing preference is an error, while a missing default only warns and
 * falls back.
 */
#include "Foundation/ServerSelector.h"

#include <gtest/gtest.h>

namespace {

using korvessa::AppConfiguration;
using korvessa::PlexAPI::PlexResource;
namespace ServerSelector = korvessa::ServerSelector;

PlexResource server(std::string name, bool owned) {
    PlexResource resource;
    resource.name = std::move(name);
    resource.owned = owned;
    return resource;
}

AppConfiguration withDefault(std::optional<std::string> name) {
    AppConfiguration configuration;
    configuration.defaultServerName = std::move(name);
    return configuration;
}

const std::vector<PlexResource> kServers = {server("Alpha", false), server("Beta", true)};

TEST(ServerSelector, ChoosesByPreferenceThenDefaultThenOwnership) {
    struct Case {
        std::vector<PlexResource> servers;
        std::optional<std::string> preferred;
        std::optional<std::string> configuredDefault;
        std::string chosen;
        std::string shownName;
    };
    // Each row gives servers, explicit preference, configured default, expected choice and
    // expected shown name. In row three the preference ALPHA beats the default Beta, yet the shown
    // name stays Beta because preferredServerName takes no preference. The last row matches a
    // default that differs from the server name in its leading multi-byte character, so matching
    // is not byte-for-byte.
    const std::vector<Case> cases = {
        {kServers, {}, {}, "Beta", "Beta"},
        {kServers, {}, "alpha", "Alpha", "alpha"},
        {kServers, "ALPHA", "Beta", "Alpha", "Beta"},
        {{server("One", false), server("Two", false)}, {}, {}, "One", "One"},
        {{server("\xC3\x89" "cole", false), server("Beta", true)}, {}, "\xC3\xA9" "cole", "\xC3\x89" "cole",
         "\xC3\xA9" "cole"},
    };
    for (const Case& c : cases) {
        const AppConfiguration configuration = withDefault(c.configuredDefault);
        EXPECT_EQ(ServerSelector::select(c.servers, c.preferred, configuration).name, c.chosen);
        // The shown name is the configured default as written whenever one is set, even in another
        // case or absent from the list; otherwise it is the name select would choose.
        EXPECT_EQ(ServerSelector::preferredServerName(c.servers, configuration), c.shownName);
    }
}

TEST(ServerSelector, MissingDefaultWarnsAndFallsBack) {
    // The warning goes to standard output, so it is captured to check its exact text.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ServerSelector::select(kServers, std::nullopt, withDefault("Gamma")).name, "Beta");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: Configured default server 'Gamma' not found. Using fallback.\n");
    EXPECT_EQ(ServerSelector::preferredServerName(kServers, withDefault("Gamma")), "Gamma");
}

TEST(ServerSelector, MissingPreferredServerIsAnError) {
    try {
        (void)ServerSelector::select(kServers, "Gamma", withDefault("Beta"));
        FAIL() << "no error";
    } catch (const ServerSelector::SelectionError& error) {
        EXPECT_EQ(error.errorCase(), ServerSelector::SelectionError::Case::serverNotFound);
        EXPECT_EQ(error.message(), "Server 'Gamma' not found. Available: Alpha, Beta");
    }
    try {
        (void)ServerSelector::select({}, "Gamma", AppConfiguration{});
        FAIL() << "no error";
    } catch (const ServerSelector::SelectionError& error) {
        EXPECT_EQ(error.message(), "Server 'Gamma' not found.");
    }
}

TEST(ServerSelector, EmptyListWithoutPreference) {
    // With nothing to choose, the shown name is the literal None while select throws.
    EXPECT_EQ(ServerSelector::preferredServerName({}, AppConfiguration{}), "None");
    EXPECT_THROW((void)ServerSelector::select({}, std::nullopt, AppConfiguration{}), ServerSelector::SelectionError);
}

}  // namespace
