/*
 * Tests the sealed token files that KeychainManager writes and reads. Each token is encrypted with
 * AES-256-GCM into a box made of a nonce, the ciphertext and a tag. The key is the SHA-256 of a
 * built-in text, or of the text in an environment variable when that is set. A local helper opens
 * boxes with OpenSSL alone, so the on-disk layout is checked apart from the library's own reader.
 * The fixture deletes both token files before and after each test and clears the key variable
 * afterward, so no test sees another test's file or key.
 */
#include "Foundation/SealedTokenFile.h"

#include "Foundation/AppConfiguration.h"
#include "Foundation/KeychainManager.h"
#include "SecretStoreTesting.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace KeychainManager = korvessa::KeychainManager;
namespace SealedTokenFile = korvessa::SealedTokenFile;
using korvessa::testing::readTextFile;
using korvessa::testing::writeTextFile;

// Maps a token file name to its path in the data folder, where the KeychainManager write and read
// calls also put it.
const auto tokenFile = korvessa::testing::secretstore::dataFolderFile;
using korvessa::testing::secretstore::ownerReadWrite;
using korvessa::testing::secretstore::permissionsOf;

// Opens a combined box with OpenSSL directly, independently of the code under test, so the
// file format itself is pinned: nonce (12), ciphertext, tag (16), no additional data.
std::optional<std::string> openIndependently(const std::string& box, const std::array<std::uint8_t, 32>& key) {
    // A box needs at least 12 nonce bytes plus 16 tag bytes, so anything shorter is rejected
    // before OpenSSL is called.
    if (box.size() < 28) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(box.data());
    // What remains between the nonce and the tag is the ciphertext. For example, a 44-byte box
    // holds 16 bytes of text.
    const std::size_t textLength = box.size() - 28;
    std::string plaintext(textLength, '\0');
    // The tag is always the last 16 bytes.
    std::string tag = box.substr(box.size() - 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    unsigned char rest[16];
    // The && chain stops at the first step that fails. The update is skipped for an empty
    // ciphertext, so an empty token is checked by its tag alone. EVP_DecryptFinal_ex returns 1
    // only when the tag matches, so a wrong key or any changed byte gives no result.
    const bool opened =
        EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key.data(), bytes) == 1 &&
        (textLength == 0 || EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plaintext.data()), &length,
                                              bytes + 12, static_cast<int>(textLength)) == 1) &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context, rest, &length) == 1;
    // The context is freed whether or not opening succeeded, and before either return.
    EVP_CIPHER_CTX_free(context);
    if (!opened) return std::nullopt;
    return plaintext;
}

class SealedTokenFileTest : public ::testing::Test {
protected:
    // Starting without token files makes "missing file" the known first state of every test.
    void SetUp() override { removeTokenFiles(); }
    void TearDown() override {
        removeTokenFiles();
        // Removing the override lets the next test use the built-in key again.
        unsetenv("KORVESSA_TOKEN_FILE_KEY");
    }
    static void removeTokenFiles() {
        // Passing an error_code stops fs::remove from throwing when a file is already absent.
        std::error_code ignored;
        fs::remove(tokenFile(".plex-token"), ignored);
        fs::remove(tokenFile(".tmdb-token"), ignored);
    }
};

TEST_F(SealedTokenFileTest, KeyIsTheSHA256OfTheBuiltInTextUnlessTheEnvironmentNamesAnother) {
    const std::string builtIn = "Korvessa sealed token file key, v1.0.";
    // Pins the exact text, so any edit to the literal fails here rather than in the digest
    // comparison.
    ASSERT_EQ(builtIn.size(), 37U);
    std::array<std::uint8_t, 32> expected{};
    SHA256(reinterpret_cast<const unsigned char*>(builtIn.data()), builtIn.size(), expected.data());
    EXPECT_EQ(KeychainManager::tokenFileKey(), expected);
    EXPECT_EQ(SealedTokenFile::keyFromText(builtIn), expected);

    // The key is read again on each call, so a variable set mid-process changes the next key at
    // once.
    ASSERT_EQ(setenv("KORVESSA_TOKEN_FILE_KEY", "another text", 1), 0);
    EXPECT_EQ(KeychainManager::tokenFileKey(), SealedTokenFile::keyFromText("another text"));
    EXPECT_NE(KeychainManager::tokenFileKey(), expected);
}

TEST_F(SealedTokenFileTest, WriteSealsTheTokenInTheCombinedForm) {
    KeychainManager::writePlexTokenFile("plex-token-value");
    const std::string box = readTextFile(tokenFile(".plex-token"));
    // A 16-byte token gives 12 + 16 + 16 = 44 bytes.
    EXPECT_EQ(box.size(), 12 + std::string("plex-token-value").size() + 16);
    EXPECT_EQ(box.find("plex-token-value"), std::string::npos);
    EXPECT_EQ(openIndependently(box, KeychainManager::tokenFileKey()), "plex-token-value");
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), "plex-token-value");
    EXPECT_EQ(KeychainManager::readTokenFile(".plex-token"), "plex-token-value");
}

TEST_F(SealedTokenFileTest, WriteKeepsTheTokenUntrimmedAndReadTrimsIt) {
    // Write stores the token's bytes as given. Only read trims the surrounding whitespace.
    KeychainManager::writeTokenFile(" \t tmdb-token \r\n", ".tmdb-token");
    EXPECT_EQ(openIndependently(readTextFile(tokenFile(".tmdb-token")), KeychainManager::tokenFileKey()),
              " \t tmdb-token \r\n");
    EXPECT_EQ(KeychainManager::readTokenFile(".tmdb-token"), "tmdb-token");
}

TEST_F(SealedTokenFileTest, MissingShortEmptyOrTruncatedFilesReadAsAbsent) {
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt);

    writeTextFile(tokenFile(".plex-token"), "");
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt);

    // At 27 bytes the file is one byte short of the smallest valid box.
    writeTextFile(tokenFile(".plex-token"), std::string(27, 'x'));
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt);

    KeychainManager::writePlexTokenFile("plex-token");
    const std::string box = readTextFile(tokenFile(".plex-token"));
    // Tries every strict prefix of a valid box, from empty up to one byte short.
    for (std::size_t length = 0; length < box.size(); ++length) {
        writeTextFile(tokenFile(".plex-token"), box.substr(0, length));
        EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt) << "truncated to " << length;
    }
}

TEST_F(SealedTokenFileTest, AFileWithAnyOneByteChangedReadsAsAbsent) {
    KeychainManager::writePlexTokenFile("plex-token");
    const std::string box = readTextFile(tokenFile(".plex-token"));
    for (std::size_t at = 0; at < box.size(); ++at) {
        std::string changed = box;
        // Flipping the low bit of each byte in turn covers the nonce, the ciphertext and the tag.
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        writeTextFile(tokenFile(".plex-token"), changed);
        EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt) << "byte " << at << " changed";
    }
    // One extra byte moves where the tag is read from, so authentication fails.
    writeTextFile(tokenFile(".plex-token"), box + "x");
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt);
}

TEST_F(SealedTokenFileTest, AFileSealedUnderAnotherKeyReadsAsAbsent) {
    // A file written under the key from the variable opens while that key is in force. Once the
    // variable is unset, the built-in key can no longer open it.
    ASSERT_EQ(setenv("KORVESSA_TOKEN_FILE_KEY", "Some other program's token file text!!", 1), 0);
    KeychainManager::writePlexTokenFile("plex-token");
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), "plex-token");
    ASSERT_EQ(unsetenv("KORVESSA_TOKEN_FILE_KEY"), 0);
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt);
}

TEST_F(SealedTokenFileTest, ABlankOrNonUTF8TokenReadsAsAbsent) {
    const auto key = KeychainManager::tokenFileKey();
    // SealedTokenFile::write seals any text it is given, so this stores content that the reader
    // must reject. An empty token gives a file exactly 28 bytes long.
    ASSERT_TRUE(SealedTokenFile::write(tokenFile(".plex-token"), "", key));
    EXPECT_EQ(fs::file_size(tokenFile(".plex-token")), 28U);
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt);

    // Whitespace alone trims to nothing, so it reads as absent.
    ASSERT_TRUE(SealedTokenFile::write(tokenFile(".plex-token"), " \t\r\n ", key));
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt);

    ASSERT_TRUE(SealedTokenFile::write(tokenFile(".plex-token"), "token\xff", key));
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), std::nullopt);
}

TEST_F(SealedTokenFileTest, ATokenThatIsNotUTF8IsNotWritten) {
    // SetUp removed the file, so its absence shows the invalid token was refused before anything
    // was written.
    KeychainManager::writePlexTokenFile("token\xff");
    EXPECT_FALSE(fs::exists(tokenFile(".plex-token")));
}

TEST_F(SealedTokenFileTest, TwoWritesOfOneTokenDifferButBothReadBack) {
    KeychainManager::writePlexTokenFile("same-token");
    const std::string first = readTextFile(tokenFile(".plex-token"));
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), "same-token");
    KeychainManager::writePlexTokenFile("same-token");
    const std::string second = readTextFile(tokenFile(".plex-token"));
    EXPECT_EQ(KeychainManager::readPlexTokenFile(), "same-token");
    EXPECT_NE(first, second);
    // The nonces differ, so each write uses a new nonce even for the same token.
    EXPECT_NE(first.substr(0, 12), second.substr(0, 12));
}

TEST_F(SealedTokenFileTest, AWrittenFileHasMode0600EvenWhenItExistedWithOtherPermissions) {
    writeTextFile(tokenFile(".tmdb-token"), "old contents");
    // The file starts readable by group and others, so the test shows that writing tightens
    // existing permissions.
    fs::permissions(tokenFile(".tmdb-token"), fs::perms(0644));
    ASSERT_EQ(permissionsOf(tokenFile(".tmdb-token")), fs::perms(0644));
    KeychainManager::writeTokenFile("tmdb-token", ".tmdb-token");
    EXPECT_EQ(permissionsOf(tokenFile(".tmdb-token")), ownerReadWrite);
    EXPECT_EQ(KeychainManager::readTokenFile(".tmdb-token"), "tmdb-token");
}

TEST_F(SealedTokenFileTest, AWrittenFileIsNeverReadableByOthersEvenUnderAPermissiveUmask) {
    // With umask 0, nothing masks the creation mode. The umask is restored right after the write,
    // before the check, so a failed check cannot leave it changed.
    const mode_t previous = umask(0);
    KeychainManager::writePlexTokenFile("plex-token");
    umask(previous);
    EXPECT_EQ(permissionsOf(tokenFile(".plex-token")), ownerReadWrite);
}

TEST_F(SealedTokenFileTest, WriteReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
    KeychainManager::writePlexTokenFile("first-token");
    struct stat before {};
    // Comparing inodes shows whether the file was replaced or rewritten in place.
    ASSERT_EQ(stat(tokenFile(".plex-token").c_str(), &before), 0);
    KeychainManager::writePlexTokenFile("second-token");
    struct stat after {};
    ASSERT_EQ(stat(tokenFile(".plex-token").c_str(), &after), 0);
    // A new file took the old one's place (rename), rather than the old one being rewritten.
    EXPECT_NE(before.st_ino, after.st_ino);
    for (const fs::directory_entry& entry : fs::directory_iterator(tokenFile(".plex-token").parent_path())) {
        // No name containing ".tmp" may remain in the folder after the write.
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(SealedTokenFileTest, WriteCreatesTheDataFolder) {
    // Moves the real folder aside so the write has to create it, then puts it back. If the folder
    // did not exist, the one created here is simply removed.
    const fs::path folder = korvessa::AppConfiguration::configDirectoryURL();
    const fs::path moved = folder.string() + ".moved";
    const bool existed = fs::exists(folder);
    if (existed) fs::rename(folder, moved);
    KeychainManager::writeTokenFile("tmdb-token", ".tmdb-token");
    EXPECT_EQ(KeychainManager::readTokenFile(".tmdb-token"), "tmdb-token");
    fs::remove_all(folder);
    if (existed) fs::rename(moved, folder);
}

TEST_F(SealedTokenFileTest, SealAndOpenRoundTripAnyBytes) {
    const auto key = SealedTokenFile::keyFromText("test key");
    for (const std::string& plaintext :
         {std::string(), std::string("a"), std::string(1000, 'z'), std::string("\x00\xff", 2)}) {
        const std::optional<std::string> box = SealedTokenFile::seal(plaintext, key);
        ASSERT_TRUE(box.has_value());
        // Sealing adds a fixed overhead whatever the text's length.
        EXPECT_EQ(box->size(), plaintext.size() + SealedTokenFile::minimumBoxLength);
        EXPECT_EQ(SealedTokenFile::open(*box, key), plaintext);
        // The same box under a different key must not open.
        EXPECT_EQ(SealedTokenFile::open(*box, SealedTokenFile::keyFromText("other key")), std::nullopt);
    }
}

}  // namespace
