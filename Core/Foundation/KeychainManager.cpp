/*
 * Keeps the app's credentials in a SecretServiceStore under a service name the environment may
 * override. The Plex token and the TMDB read token also get a sealed copy in a file in the
 * configuration folder. Loading either one tries the file first and refills it from the store;
 * saving writes both copies and deleting removes both. Every saved or loaded text must be
 * well-formed UTF-8, and API keys and file tokens are trimmed of blanks and line breaks. The file
 * key is derived by SealedTokenFile::keyFromText from a text the environment may also override.
 */
#include "Foundation/KeychainManager.h"

#include "Foundation/AppConfiguration.h"
#include "Foundation/EnvironmentSetting.h"
#include "Foundation/SealedTokenFile.h"
#include "Foundation/SecretServiceStore.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <climits>
#include <filesystem>
#include <system_error>

namespace korvessa::KeychainManager {

namespace {

// Used only when KORVESSA_KEYCHAIN_SERVICE is unset or empty.
constexpr std::string_view builtInService = "com.brellwick.Korvessa";
// The fixed 37-character text the token-file key is derived from; both programs carry it.
constexpr std::string_view builtInTokenFileKeyText = "Korvessa sealed token file key, v1.0.";
static_assert(builtInTokenFileKeyText.size() == 37);

constexpr const char* plexTokenAccount = "PlexToken";
constexpr const char* installIDAccount = "InstallID";
constexpr const char* plexTokenFileName = ".plex-token";
constexpr const char* tmdbTokenFileName = ".tmdb-token";

// A new store object on each call, so a changed service variable takes effect at the next call.
SecretServiceStore secretStore() {
    return SecretServiceStore(service());
}

// Text must be well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF);
// anything else is treated as text that cannot be encoded.
bool isWellFormedUTF8(std::string_view text) noexcept {
    // ICU's macros index with int32_t, so text too long for that is refused rather than cut.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 character = 0;
        // U8_NEXT sets a negative code point for any ill-formed sequence.
        U8_NEXT(bytes, offset, length, character);
        if (character < 0) return false;
    }
    return true;
}

// Blanks, tabs and line breaks: every Unicode space and line or paragraph separator, the
// control characters U+0009 to U+000D, and U+0085.
bool isBlankOrLineBreak(UChar32 character) noexcept {
    // These controls and U+0085 have Unicode category Cc rather than a separator category, so they
    // are listed by hand.
    if ((character >= 0x09 && character <= 0x0D) || character == 0x85) return true;
    switch (u_charType(character)) {
        case U_SPACE_SEPARATOR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR: return true;
        default: return false;
    }
}

// The text without blanks, tabs and line breaks at either end; stops at a byte that is not
// UTF-8, which is never trimmed.
std::string trimmedText(std::string_view text) {
    // Text too long for ICU offsets is returned untrimmed.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return std::string(text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 character = 0;
        U8_NEXT(bytes, next, length, character);
        // The front scan stops at the first character that is neither blank nor a line break, or
        // at an ill-formed byte.
        if (character < 0 || !isBlankOrLineBreak(character)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 character = 0;
        // U8_PREV steps back one character but never before start, so the two scans cannot cross.
        // For example, "  abc\n" becomes "abc", and all-blank text becomes empty.
        U8_PREV(bytes, start, previous, character);
        if (character < 0 || !isBlankOrLineBreak(character)) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::filesystem::path tokenFilePath(const std::string& name) {
    return AppConfiguration::configDirectoryURL() / name;
}

void removeTokenFile(const std::string& name) {
    std::error_code ignored;
    // Errors are ignored, so a missing file counts as removed.
    std::filesystem::remove(tokenFilePath(name), ignored);
}

// Adds the item without deleting first; callers have already deleted.
bool addItem(const std::string& account, const std::string& text) {
    return secretStore().store(account, text);
}

// The token from the file when it yields one; else the item's text, copied into the file
// so that the next load finds it there.
std::optional<std::string> loadFileFirst(const std::string& fileName, const std::string& account) {
    // A file that is missing, yields no plaintext, is not UTF-8 or holds only blanks falls through
    // to the store.
    if (std::optional<std::string> token = readTokenFile(fileName)) return token;
    std::optional<std::string> stored = read(account);
    // The file is refilled so the next load is served from it; the write's outcome is not checked.
    if (stored) writeTokenFile(*stored, fileName);
    return stored;
}

}  // namespace

std::string_view toRaw(APIKey key) noexcept {
    switch (key) {
        case APIKey::anthropic: return "AnthropicAPIKey";
        case APIKey::wavespeed: return "WavespeedAPIKey";
        case APIKey::tmdbReadToken: return "TMDBReadAccessToken";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::optional<APIKey> apiKeyFromRaw(std::string_view raw) noexcept {
    // Linear search over allAPIKeys; an unknown name gives nullopt.
    for (const APIKey key : allAPIKeys) {
        if (toRaw(key) == raw) return key;
    }
    return std::nullopt;
}

std::string service() {
    return environmentSetting("KORVESSA_KEYCHAIN_SERVICE", builtInService);
}

std::optional<std::string> read(const std::string& account) {
    std::optional<std::string> value = secretStore().lookup(account);
    // An empty or ill-formed stored value reads as absent, just like a missing item.
    if (!value || value->empty() || !isWellFormedUTF8(*value)) return std::nullopt;
    return value;
}

bool save(const std::string& text, const std::string& account) {
    if (!isWellFormedUTF8(text)) return false;
    (void)remove(account);
    return addItem(account, text);
}

bool remove(const std::string& account) {
    return secretStore().remove(account);
}

bool savePlexToken(const std::string& token) {
    if (!isWellFormedUTF8(token)) return false;
    (void)deletePlexToken();
    const bool added = addItem(plexTokenAccount, token);
    writePlexTokenFile(token);
    return added;
}

std::optional<std::string> loadPlexToken() {
    return loadFileFirst(plexTokenFileName, plexTokenAccount);
}

bool deletePlexToken() {
    // The file goes before the store item; the return value reflects only the store removal.
    removeTokenFile(plexTokenFileName);
    return remove(plexTokenAccount);
}

std::optional<std::string> loadAPIKey(APIKey key) {
    const std::string account(toRaw(key));
    // Only the TMDB token has a file copy. The other keys come only from the store and are not
    // trimmed on load.
    if (key == APIKey::tmdbReadToken) return loadFileFirst(tmdbTokenFileName, account);
    return read(account);
}

bool saveAPIKey(const std::string& key, APIKey which) {
    // Trimming comes first, so a key pasted with a trailing line break is stored without it; an
    // all-blank key deletes the stored one instead.
    const std::string trimmed = trimmedText(key);
    if (trimmed.empty()) return deleteAPIKey(which);
    const bool saved = save(trimmed, std::string(toRaw(which)));
    // The file copy is written even when the store save failed.
    if (which == APIKey::tmdbReadToken) writeTokenFile(trimmed, tmdbTokenFileName);
    return saved;
}

bool deleteAPIKey(APIKey key) {
    if (key == APIKey::tmdbReadToken) removeTokenFile(tmdbTokenFileName);
    return remove(std::string(toRaw(key)));
}

// The install ID has no file copy and is read only from the store.
std::optional<std::string> loadInstallID() {
    return read(installIDAccount);
}

bool saveInstallID(const std::string& identifier) {
    if (!isWellFormedUTF8(identifier)) return false;
    (void)remove(installIDAccount);
    return addItem(installIDAccount, identifier);
}

std::optional<std::string> readPlexTokenFile() {
    return readTokenFile(plexTokenFileName);
}

void writePlexTokenFile(const std::string& token) {
    writeTokenFile(token, plexTokenFileName);
}

std::optional<std::string> readTokenFile(const std::string& name) {
    const std::optional<std::string> plaintext = SealedTokenFile::read(tokenFilePath(name), tokenFileKey());
    if (!plaintext || !isWellFormedUTF8(*plaintext)) return std::nullopt;
    // The decrypted text is trimmed, so a trailing line break in the file is dropped; blank
    // content reads as absent.
    std::string token = trimmedText(*plaintext);
    if (token.empty()) return std::nullopt;
    return token;
}

void writeTokenFile(const std::string& token, const std::string& name) {
    // An ill-formed token is dropped without a write, and the write's own result is ignored.
    if (!isWellFormedUTF8(token)) return;
    (void)SealedTokenFile::write(tokenFilePath(name), token, tokenFileKey());
}

std::array<std::uint8_t, 32> tokenFileKey() {
    // KORVESSA_TOKEN_FILE_KEY replaces the built-in text when it is set and not empty; the key is
    // derived again on every call.
    return SealedTokenFile::keyFromText(environmentSetting("KORVESSA_TOKEN_FILE_KEY", builtInTokenFileKeyText));
}

}  // namespace korvessa::KeychainManager
