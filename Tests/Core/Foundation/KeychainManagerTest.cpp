#include "Foundation/KeychainManager.h"

#include "Foundation/SealedTokenFile.h"
#include "SecretStoreTesting.h"
#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
namespace KeychainManager = korvessa::KeychainManager;
using KeychainManager::APIKey;
using namespace korvessa::testing::secretstore;
using korvessa::testing::ChildProcessResult;
using korvessa::testing::runChildProcess;

// Seals a token file under another key text, as a program with another built-in text would.
void writeTokenFileUnderForeignKey(const std::string& token, const std::string& name) {
    ASSERT_EQ(setenv("KORVESSA_TOKEN_FILE_KEY", "Some other program's token file text!!", 1), 0);
    KeychainManager::writeTokenFile(token, name);
    ASSERT_EQ(unsetenv("KORVESSA_TOKEN_FILE_KEY"), 0);
    ASSERT_TRUE(fs::exists(dataFolderFile(name)));
    ASSERT_EQ(KeychainManager::readTokenFile(name), std::nullopt);
}

TEST(KeychainManagerAPIKey, RawValuesAreTheAccountNamesInOrder) {
    ASSERT_EQ(KeychainManager::allAPIKeys.size(), 3U);
    EXPECT_EQ(KeychainManager::toRaw(KeychainManager::allAPIKeys[0]), "AnthropicAPIKey");
    EXPECT_EQ(KeychainManager::toRaw(KeychainManager::allAPIKeys[1]), "WavespeedAPIKey");
    EXPECT_EQ(KeychainManager::toRaw(KeychainManager::allAPIKeys[2]), "TMDBReadAccessToken");
    for (const APIKey key : KeychainManager::allAPIKeys) {
        EXPECT_EQ(KeychainManager::apiKeyFromRaw(KeychainManager::toRaw(key)), key);
    }
    for (const std::string_view other : {"anthropicapikey", "PlexToken", "InstallID", ""}) {
        EXPECT_EQ(KeychainManager::apiKeyFromRaw(other), std::nullopt) << other;
    }
}

TEST(KeychainManagerService, IsTheBundleIdentifierUnlessTheEnvironmentNamesAnother) {
    const std::string testService = KeychainManager::service();
    EXPECT_EQ(testService, std::getenv("KORVESSA_KEYCHAIN_SERVICE"));
    ASSERT_EQ(unsetenv("KORVESSA_KEYCHAIN_SERVICE"), 0);
    EXPECT_EQ(KeychainManager::service(), "com.brellwick.Korvessa");
    ASSERT_EQ(setenv("KORVESSA_KEYCHAIN_SERVICE", testService.c_str(), 1), 0);
}

using KeychainManagerTest = SecretServiceTest;

TEST_F(KeychainManagerTest, SaveAddsTheItemAndReplacesAnExistingOne) {
    EXPECT_TRUE(KeychainManager::save("first value", "WavespeedAPIKey"));
    EXPECT_EQ(secretToolLookup("WavespeedAPIKey"), "first value");
    EXPECT_TRUE(KeychainManager::save("second value", "WavespeedAPIKey"));
    EXPECT_EQ(secretToolLookup("WavespeedAPIKey"), "second value");
    EXPECT_EQ(secretToolItemCount("WavespeedAPIKey"), 1);
    EXPECT_EQ(KeychainManager::read("WavespeedAPIKey"), "second value");
}

TEST_F(KeychainManagerTest, RemoveDeletesTheItemAndCountsAMissingItemAsRemoved) {
    ASSERT_TRUE(KeychainManager::save("value", "AnthropicAPIKey"));
    EXPECT_TRUE(KeychainManager::remove("AnthropicAPIKey"));
    EXPECT_EQ(lowLevelStore().lookup("AnthropicAPIKey"), std::nullopt);
    EXPECT_EQ(KeychainManager::read("AnthropicAPIKey"), std::nullopt);
    EXPECT_TRUE(KeychainManager::remove("AnthropicAPIKey"));
}

TEST_F(KeychainManagerTest, StoredDataThatIsEmptyOrNotUTF8ReadsAsAbsent) {
    const korvessa::SecretServiceStore store = lowLevelStore();
    for (const std::string_view stored :
         {std::string_view(), std::string_view("\xff\xfe"), std::string_view("token\x80"), std::string_view("\xc0\xaf"),
          std::string_view("\xed\xa0\x80"), std::string_view("\xf4\x90\x80\x80"), std::string_view("\xe2\x82")}) {
        ASSERT_TRUE(store.store("AnthropicAPIKey", stored));
        EXPECT_EQ(KeychainManager::read("AnthropicAPIKey"), std::nullopt) << "stored " << stored.size() << " bytes";
        EXPECT_EQ(KeychainManager::loadAPIKey(APIKey::anthropic), std::nullopt);
    }
    ASSERT_TRUE(store.store("InstallID", "caf\xc3\xa9 \xe2\x82\xac\n"));
    EXPECT_EQ(KeychainManager::loadInstallID(), "caf\xc3\xa9 \xe2\x82\xac\n");
}

TEST_F(KeychainManagerTest, TextThatIsNotUTF8IsRefusedAndChangesNothing) {
    ASSERT_TRUE(KeychainManager::save("kept key", "AnthropicAPIKey"));
    ASSERT_TRUE(KeychainManager::savePlexToken("kept-token"));
    ASSERT_TRUE(KeychainManager::saveInstallID("kept-id"));
    EXPECT_FALSE(KeychainManager::save("bad \xff key", "AnthropicAPIKey"));
    EXPECT_FALSE(KeychainManager::savePlexToken("bad\xff"));
    EXPECT_FALSE(KeychainManager::saveInstallID("bad\xff"));
    EXPECT_EQ(KeychainManager::read("AnthropicAPIKey"), "kept key");
    EXPECT_EQ(lowLevelStore().lookup("PlexToken"), "kept-token");
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), "kept-token");
    EXPECT_EQ(KeychainManager::loadInstallID(), "kept-id");
}

TEST_F(KeychainManagerTest, SaveAPIKeyTrimsBlanksTabsAndLineBreaks) {
    EXPECT_TRUE(KeychainManager::saveAPIKey(" \t sk-ant-key\r\n", APIKey::anthropic));
    EXPECT_EQ(lowLevelStore().lookup("AnthropicAPIKey"), "sk-ant-key");
    // Unicode spaces and separators, as pasted from a web page, are blanks too.
    EXPECT_TRUE(KeychainManager::saveAPIKey("\xc2\xa0ws key\xe2\x80\xa8", APIKey::wavespeed));
    EXPECT_EQ(lowLevelStore().lookup("WavespeedAPIKey"), "ws key");
    EXPECT_TRUE(KeychainManager::saveAPIKey("\n tmdb-token \n", APIKey::tmdbReadToken));
    EXPECT_EQ(lowLevelStore().lookup("TMDBReadAccessToken"), "tmdb-token");
    EXPECT_EQ(korvessa::SealedTokenFile::read(dataFolderFile(".tmdb-token"), KeychainManager::tokenFileKey()),
              "tmdb-token");
}

TEST_F(KeychainManagerTest, SaveAPIKeyOfOnlyBlanksDeletesTheKey) {
    ASSERT_TRUE(KeychainManager::saveAPIKey("sk-ant-key", APIKey::anthropic));
    EXPECT_TRUE(KeychainManager::saveAPIKey(" \t\n ", APIKey::anthropic));
    EXPECT_EQ(lowLevelStore().lookup("AnthropicAPIKey"), std::nullopt);
    EXPECT_TRUE(KeychainManager::saveAPIKey("", APIKey::anthropic));

    ASSERT_TRUE(KeychainManager::saveAPIKey("tmdb-token", APIKey::tmdbReadToken));
    EXPECT_TRUE(KeychainManager::saveAPIKey("\n", APIKey::tmdbReadToken));
    EXPECT_EQ(lowLevelStore().lookup("TMDBReadAccessToken"), std::nullopt);
    EXPECT_FALSE(fs::exists(dataFolderFile(".tmdb-token")));
}

TEST_F(KeychainManagerTest, APIKeysOtherThanTheTMDBTokenUseNoTokenFile) {
    KeychainManager::writeTokenFile("tmdb-file-token", ".tmdb-token");
    ASSERT_TRUE(KeychainManager::saveAPIKey("wavespeed-key", APIKey::wavespeed));
    EXPECT_EQ(KeychainManager::loadAPIKey(APIKey::anthropic), std::nullopt);
    EXPECT_EQ(KeychainManager::loadAPIKey(APIKey::wavespeed), "wavespeed-key");
    EXPECT_TRUE(KeychainManager::deleteAPIKey(APIKey::wavespeed));
    EXPECT_EQ(KeychainManager::loadAPIKey(APIKey::wavespeed), std::nullopt);
    EXPECT_EQ(KeychainManager::readTokenFile(".tmdb-token"), "tmdb-file-token");
    EXPECT_FALSE(fs::exists(dataFolderFile(".plex-token")));
}

TEST_F(KeychainManagerTest, InstallIDRoundTripsThroughTheStoreAlone) {
    EXPECT_EQ(KeychainManager::loadInstallID(), std::nullopt);
    EXPECT_TRUE(KeychainManager::saveInstallID("0F8E2C1A-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
    EXPECT_TRUE(KeychainManager::saveInstallID("A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D"));
    EXPECT_EQ(KeychainManager::loadInstallID(), "A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D");
    EXPECT_EQ(secretToolLookup("InstallID"), "A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D");
    EXPECT_EQ(secretToolItemCount("InstallID"), 1);
    EXPECT_FALSE(fs::exists(dataFolderFile(".plex-token")));
    EXPECT_FALSE(fs::exists(dataFolderFile(".tmdb-token")));
}

// The two tokens kept both as an item and as a sealed token file.
struct TokenWithFile {
    std::string account;
    std::string fileName;
    std::function<bool(const std::string&)> save;
    std::function<std::optional<std::string>()> load;
    std::function<bool()> remove;
};

const TokenWithFile plexToken{"PlexToken", ".plex-token", KeychainManager::savePlexToken,
                              KeychainManager::loadPlexToken, KeychainManager::deletePlexToken};
const TokenWithFile tmdbToken{
    "TMDBReadAccessToken", ".tmdb-token",
    [](const std::string& token) { return KeychainManager::saveAPIKey(token, APIKey::tmdbReadToken); },
    [] { return KeychainManager::loadAPIKey(APIKey::tmdbReadToken); },
    [] { return KeychainManager::deleteAPIKey(APIKey::tmdbReadToken); }};

std::string tokenName(const ::testing::TestParamInfo<TokenWithFile>& info) {
    return info.param.account;
}

class TokenWithFileTest : public SecretServiceTest, public ::testing::WithParamInterface<TokenWithFile> {};

INSTANTIATE_TEST_SUITE_P(KeychainManager, TokenWithFileTest, ::testing::Values(plexToken, tmdbToken), tokenName);

TEST_P(TokenWithFileTest, SaveReplacesTheItemAndTheFileAndLoadReadsThem) {
    const TokenWithFile& token = GetParam();
    ASSERT_TRUE(token.save("old-token"));
    EXPECT_TRUE(token.save("new-token"));
    EXPECT_EQ(secretToolItemCount(token.account), 1);
    EXPECT_EQ(lowLevelStore().lookup(token.account), "new-token");
    EXPECT_EQ(KeychainManager::readTokenFile(token.fileName), "new-token");
    EXPECT_EQ(permissionsOf(dataFolderFile(token.fileName)), ownerReadWrite);
    EXPECT_EQ(token.load(), "new-token");
}

TEST_P(TokenWithFileTest, LoadPrefersTheTokenFileOverTheStore) {
    const TokenWithFile& token = GetParam();
    KeychainManager::writeTokenFile("file-token", token.fileName);
    ASSERT_TRUE(lowLevelStore().store(token.account, "store-token"));
    EXPECT_EQ(token.load(), "file-token");
    EXPECT_EQ(lowLevelStore().lookup(token.account), "store-token");
}

TEST_P(TokenWithFileTest, LoadCopiesATokenFoundOnlyInTheStoreIntoTheFile) {
    const TokenWithFile& token = GetParam();
    ASSERT_TRUE(lowLevelStore().store(token.account, "store-token"));
    EXPECT_EQ(token.load(), "store-token");
    EXPECT_EQ(KeychainManager::readTokenFile(token.fileName), "store-token");
    EXPECT_EQ(permissionsOf(dataFolderFile(token.fileName)), ownerReadWrite);
    // From now on the file alone serves the load.
    ASSERT_TRUE(lowLevelStore().remove(token.account));
    EXPECT_EQ(token.load(), "store-token");
}

TEST_P(TokenWithFileTest, LoadFallsBackToTheStoreWhenTheFileDoesNotOpenAndMendsTheFile) {
    const TokenWithFile& token = GetParam();
    writeTokenFileUnderForeignKey("foreign-token", token.fileName);
    ASSERT_TRUE(lowLevelStore().store(token.account, "store-token"));
    EXPECT_EQ(token.load(), "store-token");
    EXPECT_EQ(KeychainManager::readTokenFile(token.fileName), "store-token");
}

TEST_P(TokenWithFileTest, LoadIsAbsentAndWritesNoFileWhenNeitherYieldsAToken) {
    const TokenWithFile& token = GetParam();
    EXPECT_EQ(token.load(), std::nullopt);
    ASSERT_TRUE(lowLevelStore().store(token.account, "\xff\xfe"));
    EXPECT_EQ(token.load(), std::nullopt);
    EXPECT_FALSE(fs::exists(dataFolderFile(token.fileName)));
}

TEST_P(TokenWithFileTest, DeleteRemovesTheItemAndTheFile) {
    const TokenWithFile& token = GetParam();
    ASSERT_TRUE(token.save("token"));
    EXPECT_TRUE(token.remove());
    EXPECT_FALSE(fs::exists(dataFolderFile(token.fileName)));
    EXPECT_EQ(lowLevelStore().lookup(token.account), std::nullopt);
    EXPECT_EQ(token.load(), std::nullopt);
    EXPECT_TRUE(token.remove());
}

// Without a Secret Service. libsecret keeps its connection for the life of the process, so
// these tests run their bodies again in child processes: one whose session bus address
// refuses connections, one on a live session bus on which no Secret Service can start.
// The children's time limit catches a call that waits for an answer instead of failing.

// In the child, true: run the body. In the parent, false, after checking that the body
// passed in both children.
bool runsWithoutSecretService() {
    using korvessa::testing::childRunVariable;
    if (korvessa::testing::isChildRun()) return true;
    const korvessa::testing::TemporaryDirectory folder;
    const std::vector<std::string> child = korvessa::testing::currentTestInChildArguments();
    const auto expectPassed = [](const ChildProcessResult& result, const char* environment) {
        EXPECT_FALSE(result.timedOut) << environment;
        EXPECT_EQ(result.exitCode, 0) << environment << ":\n" << result.output;
        EXPECT_NE(result.output.find("[  PASSED  ] 1 test."), std::string::npos) << environment << ":\n"
                                                                                 << result.output;
    };
    const auto limit = std::chrono::seconds(20);

    expectPassed(
        runChildProcess(child, {{childRunVariable, "1"}, {"DBUS_SESSION_BUS_ADDRESS", closedBusAddress(folder.path())}},
                        limit),
        "session bus refusing connections");

    std::vector<std::string> onBusWithoutServices{
        "dbus-run-session", "--config-file=" + busConfigurationWithoutServices(folder.path()).string(), "--"};
    onBusWithoutServices.insert(onBusWithoutServices.end(), child.begin(), child.end());
    expectPassed(
        runChildProcess(onBusWithoutServices, {{childRunVariable, "1"}, {"DBUS_SESSION_BUS_ADDRESS", {}}}, limit),
        "session bus without a Secret Service");
    return false;
}

TEST(KeychainWithoutSecretService, ReadsAreAbsentAndChangesFail) {
    if (!runsWithoutSecretService()) return;
    EXPECT_EQ(KeychainManager::read("AnthropicAPIKey"), std::nullopt);
    EXPECT_FALSE(KeychainManager::save("value", "AnthropicAPIKey"));
    EXPECT_FALSE(KeychainManager::remove("AnthropicAPIKey"));
    EXPECT_FALSE(KeychainManager::saveAPIKey("key", APIKey::wavespeed));
    EXPECT_FALSE(KeychainManager::deleteAPIKey(APIKey::wavespeed));
    EXPECT_FALSE(KeychainManager::saveInstallID("0F8E2C1A-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(KeychainManager::loadInstallID(), std::nullopt);
    EXPECT_EQ(KeychainManager::loadPlexToken(), std::nullopt);
}

class TokenWithFileWithoutSecretServiceTest : public ::testing::TestWithParam<TokenWithFile> {};

INSTANTIATE_TEST_SUITE_P(KeychainWithoutSecretService, TokenWithFileWithoutSecretServiceTest,
                         ::testing::Values(plexToken, tmdbToken), tokenName);

TEST_P(TokenWithFileWithoutSecretServiceTest, SaveStillWritesTheTokenFileButReturnsFalse) {
    if (!runsWithoutSecretService()) return;
    const TokenWithFile& token = GetParam();
    EXPECT_FALSE(token.save("refused-token"));
    EXPECT_EQ(KeychainManager::readTokenFile(token.fileName), "refused-token");
    EXPECT_EQ(token.load(), "refused-token");
    // The item's deletion fails, but the file goes all the same.
    EXPECT_FALSE(token.remove());
    EXPECT_FALSE(fs::exists(dataFolderFile(token.fileName)));
}

}  // namespace
