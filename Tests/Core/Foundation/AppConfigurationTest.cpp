/*
 * Checks how the configuration file is loaded, saved and migrated, and how the token is kept out
 * of it. The AppConfigurationFile fixture gives each test a scratch config.json path. On teardown
 * it deletes the stored token and the whole application support folder, so tests that touch the
 * secret store or the real data folder start from nothing. Most tests pass an explicit file path
 * to load and save, while renameServer and the migration tests go through configFileURL.
 * OlderLayoutMigration adds the old and new folder paths that the layout move works between.
 */
#include "Foundation/AppConfiguration.h"

#include "Foundation/KeychainManager.h"
#include "Support/StandardOutputCapture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using korvessa::AppConfiguration;
using korvessa::ConfigurationError;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;
using nlohmann::json;

class AppConfigurationFile : public ::testing::Test {
protected:
    // Runs after every test, including those that never wrote a token or the data folder; the
    // result and error code are ignored because there may be nothing to delete.
    void TearDown() override {
        (void)korvessa::KeychainManager::deletePlexToken();
        std::error_code error;
        fs::remove_all(AppConfiguration::applicationSupportURL(), error);
    }

    TemporaryDirectory folder;
    // Declared after folder, so the path is built from an already constructed folder; reordering
    // these members would break that.
    const fs::path file = folder / "config.json";
};

// The data folder sits under XDG_DATA_HOME, which this test needs to be set, with the
// configuration folder beneath it and the file beneath that; merely asking for these paths creates
// nothing on disk.
TEST(AppConfigurationLocations, DataFolderAndFileFollowTheApplicationSupportFolder) {
    EXPECT_EQ(AppConfiguration::applicationSupportURL(), fs::path(std::getenv("XDG_DATA_HOME")) / "Korvessa");
    EXPECT_EQ(AppConfiguration::configDirectoryURL(), AppConfiguration::applicationSupportURL() / "korvesa");
    EXPECT_EQ(AppConfiguration::configFileURL(), AppConfiguration::configDirectoryURL() / "config.json");
    EXPECT_FALSE(fs::exists(AppConfiguration::applicationSupportURL()));
}

// A missing file and an empty object both load as a default configuration, and load neither
// creates the file nor rewrites it.
TEST_F(AppConfigurationFile, MissingOrEmptyFileGivesEmptyConfigurationAndWritesNothing) {
    EXPECT_EQ(AppConfiguration::load(file), AppConfiguration{});
    EXPECT_FALSE(fs::exists(file));

    writeTextFile(file, "{}");
    EXPECT_EQ(AppConfiguration::load(file), AppConfiguration{});
    EXPECT_EQ(readTextFile(file), "{}");
}

// Save leaves out plexToken and every absent optional, so no "null" appears, and writes keys in
// sorted order. Loading back gives the same values apart from the token.
TEST_F(AppConfigurationFile, SavesSortedKeysAndLeavesAbsentFieldsOut) {
    AppConfiguration configuration;
    configuration.defaultServerName = "Home";
    configuration.plexToken = "secret-token";
    // The brace order is serverPath, localPath, then the optional serverName, as the expected JSON
    // below shows.
    configuration.pathMappings = {{"/data", "/mnt/media", std::nullopt}, {"/srv", "/mnt/srv", "Office"}};
    configuration.backupRetentionCount = 5;
    configuration.save(file);

    const std::string text = readTextFile(file);
    EXPECT_EQ(text.find("plexToken"), std::string::npos);
    EXPECT_EQ(text.find("null"), std::string::npos);
    const json written = json::parse(text);
    EXPECT_EQ(written, json::parse(R"({
        "backupRetentionCount": 5,
        "defaultServerName": "Home",
        "pathMappings": [
            {"localPath": "/mnt/media", "serverPath": "/data"},
            {"localPath": "/mnt/srv", "serverName": "Office", "serverPath": "/srv"}
        ]})"));
    // The raw text is checked here because comparing parsed JSON ignores key order;
    // "backupRetentionCount" must come before "defaultServerName".
    EXPECT_LT(text.find("backupRetentionCount"), text.find("defaultServerName"));

    AppConfiguration loaded = AppConfiguration::load(file);
    // The token is not written to the file, so whatever load reports for it is copied over before
    // the rest is compared.
    configuration.plexToken = loaded.plexToken;
    EXPECT_EQ(loaded, configuration);
}

// The second save replaces the first whole: the value read back is the newer one, and the folder
// holds exactly one entry, with no temporary or backup file left behind.
TEST_F(AppConfigurationFile, SaveCreatesTheFolderAndReplacesTheFileWhole) {
    const fs::path nested = folder / "a" / "b" / "config.json";
    AppConfiguration configuration;
    configuration.backupLocation = "/backups";
    configuration.save(nested);
    configuration.backupLocation = "/elsewhere";
    configuration.save(nested);
    EXPECT_EQ(AppConfiguration::load(nested).backupLocation, "/elsewhere");
    EXPECT_EQ(std::distance(fs::directory_iterator(nested.parent_path()), fs::directory_iterator{}), 1);
}

TEST_F(AppConfigurationFile, MalformedFileFailsNamingTheFileAndIsNeverOverwritten) {
    // Each text fails in a different way: it is not JSON, the top level is not an object, a
    // mapping lacks localPath, or a field has the wrong type.
    const std::vector<std::string> malformed = {
        "{not json",
        "[]",
        R"({"pathMappings": [{"serverPath": "/data"}]})",
        R"({"defaultServerName": 42})",
        R"({"backupRetentionCount": "five"})",
        R"({"disabledServerIds": "abc"})",
    };
    for (const std::string& text : malformed) {
        SCOPED_TRACE(text);
        writeTextFile(file, text);
        try {
            (void)AppConfiguration::load(file);
            ADD_FAILURE() << "load succeeded";
        } catch (const ConfigurationError& error) {
            EXPECT_EQ(error.errorCase(), ConfigurationError::Case::malformed);
            EXPECT_NE(error.message().find(file.string()), std::string::npos);
        }
        // Saving even a default configuration over an unparsable file throws instead of
        // overwriting it, and the next line checks that the bytes are unchanged.
        EXPECT_THROW(AppConfiguration{}.save(file), ConfigurationError);
        EXPECT_EQ(readTextFile(file), text);
    }
}

// Unknown keys are skipped and a null value counts as absent.
TEST_F(AppConfigurationFile, UnknownKeysAndNullsAreIgnored) {
    writeTextFile(file, R"({"defaultServerName": null, "futureSetting": [1, 2], "backupLocation": "/b"})");
    const AppConfiguration loaded = AppConfiguration::load(file);
    EXPECT_FALSE(loaded.defaultServerName);
    EXPECT_EQ(loaded.backupLocation, "/b");
}

// A token found in the file moves to the secret store and is still reported by load; the file is
// rewritten with its other keys only.
TEST_F(AppConfigurationFile, TokenInTheFileMovesToTheSecretStore) {
    writeTextFile(file, R"({"plexToken": "legacy-token", "defaultServerName": "Home"})");
    const AppConfiguration loaded = AppConfiguration::load(file);

    EXPECT_EQ(korvessa::KeychainManager::loadPlexToken(), "legacy-token");
    EXPECT_EQ(loaded.plexToken, "legacy-token");
    EXPECT_EQ(json::parse(readTextFile(file)), json::parse(R"({"defaultServerName": "Home"})"));
}

// An empty token is treated as absent: load reports none and the file stays byte for byte the
// same.
TEST_F(AppConfigurationFile, EmptyTokenInTheFileIsNeitherMovedNorRewritten) {
    const std::string text = R"({"plexToken": "", "defaultServerName": "Home"})";
    writeTextFile(file, text);
    const AppConfiguration loaded = AppConfiguration::load(file);
    EXPECT_FALSE(loaded.plexToken);
    EXPECT_EQ(readTextFile(file), text);
}

// renameServer matches names exactly, so "home" is untouched, and it leaves mappings without a
// server name alone. It saves to configFileURL, even when no name matches, as the second call
// recreates the deleted file.
TEST_F(AppConfigurationFile, RenameServerChangesExactNamesAndSavesToTheDataFolder) {
    AppConfiguration configuration;
    configuration.defaultServerName = "Home";
    configuration.pathMappings = {{"/a", "/1", "Home"}, {"/b", "/2", "home"}, {"/c", "/3", std::nullopt}};
    configuration.renameServer("Home", "Office");

    EXPECT_EQ(configuration.defaultServerName, "Office");
    const std::vector<AppConfiguration::PathMapping> expected = {
        {"/a", "/1", "Office"}, {"/b", "/2", "home"}, {"/c", "/3", std::nullopt}};
    EXPECT_EQ(configuration.pathMappings, expected);
    EXPECT_EQ(AppConfiguration::load(AppConfiguration::configFileURL()).pathMappings, expected);

    fs::remove(AppConfiguration::configFileURL());
    configuration.renameServer("Nobody", "Else");
    EXPECT_TRUE(fs::exists(AppConfiguration::configFileURL()));
}

// The old layout keeps its files directly in the data folder; the new one keeps them in the
// configuration subfolder beneath it.
class OlderLayoutMigration : public AppConfigurationFile {
protected:
    const fs::path oldFolder = AppConfiguration::applicationSupportURL();
    const fs::path newFolder = AppConfiguration::configDirectoryURL();
};

TEST_F(OlderLayoutMigration, MovesConfigurationLogsAndPerServerPlaylists) {
    writeTextFile(oldFolder / "config.json", R"({"defaultServerName": "Old"})");
    writeTextFile(oldFolder / "logs" / "a.log", "line");
    writeTextFile(oldFolder / "playlists" / "Home" / "p.json", "{}");

    EXPECT_EQ(AppConfiguration::load(AppConfiguration::configFileURL()).defaultServerName, "Old");
    EXPECT_TRUE(fs::exists(newFolder / "config.json"));
    EXPECT_TRUE(fs::exists(newFolder / "logs" / "a.log"));
    EXPECT_TRUE(fs::exists(newFolder / "Home" / "playlists" / "p.json"));
    EXPECT_FALSE(fs::exists(oldFolder / "config.json"));
    EXPECT_FALSE(fs::exists(oldFolder / "playlists"));
}

// A plain file directly under the old playlists folder keeps that folder in place, while
// per-server folders still move.
TEST_F(OlderLayoutMigration, PlainFileKeepsTheOldPlaylistsFolder) {
    writeTextFile(oldFolder / "config.json", "{}");
    writeTextFile(oldFolder / "playlists" / "stray.txt", "x");
    writeTextFile(oldFolder / "playlists" / "Home" / "p.json", "{}");
    korvessa::migrateAppSupportIfNeeded();
    EXPECT_TRUE(fs::exists(oldFolder / "playlists" / "stray.txt"));
    EXPECT_TRUE(fs::exists(newFolder / "Home" / "playlists" / "p.json"));
}

// When both folders hold a configuration, the new one is loaded and the old file is left
// untouched.
TEST_F(OlderLayoutMigration, NothingMovesWhenBothFoldersHoldAConfiguration) {
    writeTextFile(oldFolder / "config.json", R"({"defaultServerName": "Old"})");
    writeTextFile(newFolder / "config.json", R"({"defaultServerName": "New"})");
    EXPECT_EQ(AppConfiguration::load(AppConfiguration::configFileURL()).defaultServerName, "New");
    korvessa::migrateAppSupportIfNeeded();
    EXPECT_EQ(readTextFile(oldFolder / "config.json"), R"({"defaultServerName": "Old"})");
}

// A plain file placed where the configuration folder belongs makes the move fail. A load of an
// unrelated, absent path still runs the migration, returns a default configuration and prints the
// failure to standard output; the old configuration stays where it was.
TEST_F(OlderLayoutMigration, FailedMoveIsLoggedAndTheLoadGoesOn) {
    writeTextFile(oldFolder / "config.json", R"({"defaultServerName": "Old"})");
    writeTextFile(newFolder, "a plain file where the data folder belongs");
    const korvessa::testing::StandardOutputCapture output;
    EXPECT_EQ(AppConfiguration::load(folder / "absent.json"), AppConfiguration{});
    EXPECT_NE(output.text().find("App Support migration failed: "), std::string::npos);
    EXPECT_TRUE(fs::exists(oldFolder / "config.json"));
}

}  // namespace
