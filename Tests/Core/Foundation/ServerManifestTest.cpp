/*
 * Tests ServerManifest, which writes a server.json into a per-machine folder and later reads the
 * earlier server name back from it. The fixture makes a temporary root with a nested machine
 * folder; update writes or merges the manifest there, and written parses what landed on disk.
 * previousServerName takes the root path and the machine identifier, and reports a name only when
 * a readable manifest of the same machine holds a different one. Identifiers that could leave the
 * folder throw UnsafeNameError before anything is written.
 */
#include "Foundation/ServerManifest.h"

#include "Foundation/ISO8601.h"
#include "Foundation/PlainName.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using korvessa::ServerManifest;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;
using nlohmann::json;

class ServerManifestFile : public ::testing::Test {
protected:
    // Only the machine folder is made here; update does not create it, as MissingFolderIsAnError
    // shows.
    void SetUp() override { fs::create_directories(folder); }

    [[nodiscard]] json written() const { return json::parse(readTextFile(folder / "server.json")); }

    TemporaryDirectory root;
    // This root/.korvesa/<identifier> layout is the one previousServerName finds from the library
    // root and the identifier alone.
    const fs::path folder = root / ".korvesa" / "machine-1";
};

TEST_F(ServerManifestFile, FirstUpdateCreatesTheManifest) {
    // Flooring to whole seconds matches the manifest's second-precision timestamp, so a write
    // within the same second does not compare as earlier.
    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    ServerManifest::update(folder, "machine-1", "Home", std::nullopt);

    const json manifest = written();
    EXPECT_EQ(manifest["machineIdentifier"], "machine-1");
    EXPECT_EQ(manifest["serverName"], "Home");
    // A nullopt location list leaves the key out entirely instead of writing an empty array.
    EXPECT_FALSE(manifest.contains("libraryLocations"));
    const auto updated = korvessa::parseISO8601(manifest["lastUpdated"].get<std::string>());
    ASSERT_TRUE(updated);
    EXPECT_GE(*updated, before);
    EXPECT_TRUE(manifest["lastUpdated"].get<std::string>().ends_with("Z"));
}

TEST_F(ServerManifestFile, UpdateMergesLocationsOfTheSameMachine) {
    writeTextFile(folder / "server.json", R"({"machineIdentifier": "machine-1", "serverName": "Old",
        "lastUpdated": "2020-01-01T00:00:00Z", "libraryLocations": ["/a", "/b"]})");
    // Merging keeps the existing order, appends new locations and drops duplicates: existing /a,
    // /b plus /b, /c, /c gives /a, /b, /c.
    ServerManifest::update(folder, "machine-1", "Home", std::vector<std::string>{"/b", "/c", "/c"});

    const json manifest = written();
    EXPECT_EQ(manifest["libraryLocations"], json::parse(R"(["/a", "/b", "/c"])"));
    EXPECT_EQ(manifest["serverName"], "Home");
    // The timestamp is rewritten on every update.
    EXPECT_NE(manifest["lastUpdated"], "2020-01-01T00:00:00Z");
}

TEST_F(ServerManifestFile, ForeignOrUnreadableManifestIsReplaced) {
    // Three ways an existing file is thrown away: another machine's manifest, a lastUpdated that
    // does not parse as ISO 8601, and text that is not JSON; none of their old locations survive.
    for (const std::string& existing :
         {std::string(R"({"machineIdentifier": "other", "serverName": "X", "lastUpdated": "2020-01-01T00:00:00Z",
                          "libraryLocations": ["/old"]})"),
          std::string(R"({"machineIdentifier": "machine-1", "serverName": "X", "lastUpdated": "yesterday"})"),
          std::string("not json")}) {
        writeTextFile(folder / "server.json", existing);
        ServerManifest::update(folder, "machine-1", "Home", std::vector<std::string>{"/new"});
        EXPECT_EQ(written()["libraryLocations"], json::parse(R"(["/new"])"));
        EXPECT_EQ(written()["machineIdentifier"], "machine-1");
    }
}

TEST_F(ServerManifestFile, MissingFolderIsAnError) {
    // A missing machine folder surfaces as a filesystem_error from the write rather than being
    // ignored.
    EXPECT_THROW(ServerManifest::update(root / "absent", "machine-1", "Home", std::nullopt), fs::filesystem_error);
}

TEST_F(ServerManifestFile, UnsafeMachineIdentifierWritesNothing) {
    // Empty, dot, dot-dot, a slash and an embedded zero byte (built with an explicit length so it
    // is kept) are all refused for both writing and reading.
    for (const std::string& identifier : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                                          std::string("a\0b", 3)}) {
        EXPECT_THROW(ServerManifest::update(folder, identifier, "Home", std::nullopt), korvessa::UnsafeNameError);
        // previousServerName answers these with no name instead of throwing.
        EXPECT_FALSE(ServerManifest::previousServerName(root.path().string(), identifier, "Home"));
    }
    EXPECT_FALSE(fs::exists(folder / "server.json"));
}

TEST_F(ServerManifestFile, PreviousServerNameReportsOnlyAChangedName) {
    const std::string library = root.path().string();
    // No manifest exists yet, so there is no earlier name.
    EXPECT_FALSE(ServerManifest::previousServerName(library, "machine-1", "Office"));

    ServerManifest::update(folder, "machine-1", "Home", std::nullopt);
    EXPECT_EQ(ServerManifest::previousServerName(library, "machine-1", "Office"), "Home");
    // A name equal to the stored one is not a change.
    EXPECT_FALSE(ServerManifest::previousServerName(library, "machine-1", "Home"));

    writeTextFile(folder / "server.json",
                  R"({"machineIdentifier": "other", "serverName": "Home", "lastUpdated": "2020-01-01T00:00:00Z"})");
    // A manifest of another machine is ignored.
    EXPECT_FALSE(ServerManifest::previousServerName(library, "machine-1", "Office"));

    writeTextFile(folder / "server.json",
                  R"({"machineIdentifier": "machine-1", "serverName": "Home", "lastUpdated": "2020-01-01"})");
    // A date without a time part fails timestamp parsing, so the whole manifest counts as
    // unreadable.
    EXPECT_FALSE(ServerManifest::previousServerName(library, "machine-1", "Office"));
}

}  // namespace
