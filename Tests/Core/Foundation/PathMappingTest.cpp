/*
 * Tests how AppConfiguration translates paths between a media server's view and the local machine
 * through its ordered pathMappings. The file also tests the helpers that list mappings per server,
 * order library locations and find a library root on disk. Each mapping entry is a server prefix,
 * a local prefix and an optional server name, and withMappings builds a configuration from a list
 * of them. The main case table fixes the matching rules: a plain text prefix with no
 * folder-boundary check, backslashes in the asked path read as slashes, the first matching entry
 * in list order, the named server before global entries before other servers with a final
 * case-insensitive pass, and canonical Unicode equality.
 */
#include "Foundation/AppConfiguration.h"

#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using korvessa::AppConfiguration;
using Mapping = AppConfiguration::PathMapping;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;

AppConfiguration withMappings(std::vector<Mapping> mappings) {
    AppConfiguration configuration;
    configuration.pathMappings = std::move(mappings);
    return configuration;
}

// One row of the table; server is the name of the server the path comes from, or absent for none.
struct LocalPathCase {
    std::string name;
    std::vector<Mapping> mappings;
    std::string serverPath;
    std::optional<std::string> server;
    std::string expected;
};

TEST(PathMapping, ServerPathToLocalPath) {
    const std::string decomposed = "/Me\xCC\x81" "dia";  // "Média" with a combining accent
    const std::string composed = "/M\xC3\xA9" "dia";
    // These rows show that the result is a raw text splice: the prefix is cut off and the local
    // prefix glued on. So /data/ mapped to /Volumes/Media gives /Volumes/Mediaa.mkv, and
    // /data/movies also matches /data/movies-4k. A mapping written with backslashes never matches,
    // because the asked path is turned to slashes first, and an unmatched path comes back with
    // slashes.
    const std::vector<LocalPathCase> cases = {
        {"plain prefix", {{"/data", "/Volumes/Media", {}}}, "/data/movies/A/a.mkv", {}, "/Volumes/Media/movies/A/a.mkv"},
        {"windows path", {{"D:/Media", "/Volumes/Media", {}}}, "D:\\Media\\Movies\\a.mkv", {}, "/Volumes/Media/Movies/a.mkv"},
        {"backslash mapping never matches", {{"D:\\Media", "/V", {}}}, "D:\\Media\\a.mkv", {}, "D:/Media/a.mkv"},
        {"no folder boundary", {{"/data/movies", "/Volumes/Movies", {}}}, "/data/movies-4k/a.mkv", {}, "/Volumes/Movies-4k/a.mkv"},
        {"plain joint", {{"/data/", "/Volumes/Media", {}}}, "/data/a.mkv", {}, "/Volumes/Mediaa.mkv"},
        {"empty server path", {{"", "/root", {}}}, "/x/a.mkv", {}, "/root/x/a.mkv"},
        {"first in list, not longest", {{"/data", "/A", {}}, {"/data/movies", "/B", {}}}, "/data/movies/a.mkv", {}, "/A/movies/a.mkv"},
        {"own server beats global", {{"/data", "/global", {}}, {"/data", "/home", "Home"}}, "/data/a", "Home", "/home/a"},
        {"global beats other server", {{"/data", "/office", "Office"}, {"/data", "/global", {}}}, "/data/a", "Home", "/global/a"},
        {"other case only in last pass", {{"/data", "/lower", "home"}}, "/data/a", "Home", "/lower/a"},
        {"no match", {{"/srv", "/x", {}}}, "/data/a", {}, "/data/a"},
        {"canonically equal prefix", {{composed, "/Volumes", {}}}, decomposed + "/a.mkv", {}, "/Volumes/a.mkv"},
        {"no match inside a combining sequence", {{"/Me", "/X", {}}}, decomposed + "/a", {}, decomposed + "/a"},
    };
    // Each row gets a fresh configuration, and the row's name is printed on failure.
    for (const LocalPathCase& c : cases) {
        EXPECT_EQ(withMappings(c.mappings).localPath(c.serverPath, c.server), c.expected) << c.name;
    }
}

TEST(PathMapping, WithoutMappings) {
    const AppConfiguration none;
    // Even with no mappings, localPath returns the path with slashes, while serverPath returns its
    // input unchanged, backslashes included.
    EXPECT_EQ(none.localPath("D:\\Media\\a.mkv", "Home"), "D:/Media/a.mkv");
    EXPECT_EQ(none.serverPath("C:\\local", "Home"), "C:\\local");
    EXPECT_TRUE(none.pathMappingsForServer("Home").empty());
    EXPECT_FALSE(none.findLibraryRoot("/x", "Home", "machine"));
}

TEST(PathMapping, LocalPathToServerPath) {
    const AppConfiguration configuration =
        withMappings({{"/data", "/Volumes/Media", {}}, {"/srv", "/Volumes/Media", "Home"}});
    // The reverse direction matches on the local prefix. With no server, only the global mapping
    // applies; for Home, its own mapping wins over the global one that shares the same local
    // prefix.
    EXPECT_EQ(configuration.serverPath("/Volumes/Media/movies", std::nullopt), "/data/movies");
    EXPECT_EQ(configuration.serverPath("/Volumes/Media/movies", "Home"), "/srv/movies");
    // No local prefix matches, so the path comes back as given; serverPath does not turn
    // backslashes into slashes.
    EXPECT_EQ(configuration.serverPath("/Elsewhere\\x", "Home"), "/Elsewhere\\x");
}

TEST(PathMapping, MappingsForServer) {
    const AppConfiguration configuration =
        withMappings({{"/g1", "/1", {}}, {"/h", "/2", "Home"}, {"/o", "/3", "Office"}, {"/g2", "/4", {}}});
    // The list for a server is its own mappings first, then the global ones in their stored order;
    // mappings of other servers are left out.
    const std::vector<Mapping> forHome = {{"/h", "/2", "Home"}, {"/g1", "/1", {}}, {"/g2", "/4", {}}};
    const std::vector<Mapping> global = {{"/g1", "/1", {}}, {"/g2", "/4", {}}};
    EXPECT_EQ(configuration.pathMappingsForServer("Home"), forHome);
    // With no server, only the global mappings are returned.
    EXPECT_EQ(configuration.pathMappingsForServer(std::nullopt), global);
}

TEST(PathMapping, OrderedLocationsPutsThePrimaryFirst) {
    AppConfiguration configuration;
    const std::vector<std::string> locations = {"/a", "/b", "/c"};
    // Without primaryLibraryLocations the list comes back as given.
    EXPECT_EQ(configuration.orderedLocations(locations, "1", "machine"), locations);

    // Keys join machine and library id as machine:id. For library 1 the primary /c moves to the
    // front and the others keep their order. Library 2's primary /z is not among the locations, so
    // nothing moves, and library 3 has no entry.
    configuration.primaryLibraryLocations = {{{"machine:1", "/c"}, {"machine:2", "/z"}}};
    EXPECT_EQ(configuration.orderedLocations(locations, "1", "machine"), (std::vector<std::string>{"/c", "/a", "/b"}));
    EXPECT_EQ(configuration.orderedLocations(locations, "2", "machine"), locations);
    EXPECT_EQ(configuration.orderedLocations(locations, "3", "machine"), locations);
}

TEST(PathMapping, FindLibraryRootPrefersTheMappingFolderThenTheNamedSubfolder) {
    const TemporaryDirectory base;
    // A folder counts as a library root when it holds .korvesa/<machine>/server.json, so a marker
    // counts only for the machine named in its path.
    const auto plantMarker = [&](const fs::path& root) {
        writeTextFile(root / ".korvesa" / "machine" / "server.json", "{}");
    };
    const AppConfiguration configuration = withMappings({{"/data", base.path().string(), {}}});
    const std::string asked = "/mnt/Movies";

    // Nothing is marked yet, so no root is found.
    EXPECT_FALSE(configuration.findLibraryRoot(asked, std::nullopt, "machine"));

    plantMarker(base / "Other");
    plantMarker(base / ".hidden");
    // Only Other qualifies, because hidden folders are skipped.
    EXPECT_EQ(configuration.findLibraryRoot(asked, std::nullopt, "machine"), (base / "Other").string());

    plantMarker(base / "Movies");
    // A subfolder named like the last part of the asked path, Movies, beats any other subfolder.
    EXPECT_EQ(configuration.findLibraryRoot(asked, std::nullopt, "machine"), (base / "Movies").string());

    plantMarker(base.path());
    // The mapping's local folder itself beats every subfolder. All markers are for machine, so
    // another-machine finds nothing.
    EXPECT_EQ(configuration.findLibraryRoot(asked, std::nullopt, "machine"), base.path().string());
    EXPECT_FALSE(configuration.findLibraryRoot(asked, std::nullopt, "another-machine"));
}

TEST(PathMapping, FindLibraryRootNeverTriesHiddenFolders) {
    const TemporaryDirectory base;
    writeTextFile(base / ".snapshots" / ".korvesa" / "machine" / "server.json", "{}");
    const AppConfiguration configuration = withMappings({{"/data", base.path().string(), {}}});
    // The only marker lies inside a hidden folder, so the search finds nothing.
    EXPECT_FALSE(configuration.findLibraryRoot("/mnt/Movies", std::nullopt, "machine"));
}

}  // namespace
