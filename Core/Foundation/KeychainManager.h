#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa::KeychainManager {

// The user's secrets in the freedesktop Secret Service, each a generic-password item under
// one service name and an account name; the Plex and TMDB tokens also in sealed files in
// the data folder, which are read first. Stateless: every call asks the file or the store
// again, may come from any thread, raises nothing and reports failure only in its result.
enum class APIKey { anthropic, wavespeed, tmdbReadToken };

[[nodiscard]] std::string_view toRaw(APIKey key) noexcept;
[[nodiscard]] std::optional<APIKey> apiKeyFromRaw(std::string_view raw) noexcept;
inline constexpr std::array<APIKey, 3> allAPIKeys{APIKey::anthropic, APIKey::wavespeed, APIKey::tmdbReadToken};

// The service name of every item: "com.brellwick.Korvessa", unless KORVESSA_KEYCHAIN_SERVICE
// names another (tests give each process its own).
[[nodiscard]] std::string service();

// The item's text; absent when there is none, the store cannot be read, or the value is
// empty or not UTF-8.
[[nodiscard]] std::optional<std::string> read(const std::string& account);
// Delete, then add; true when the add succeeded. A text that is not UTF-8 changes nothing.
bool save(const std::string& text, const std::string& account);
// True when the item is gone, including when there was none. (The delete operation;
// `delete` is a C++ keyword.)
bool remove(const std::string& account);

bool savePlexToken(const std::string& token);
[[nodiscard]] std::optional<std::string> loadPlexToken();
bool deletePlexToken();

[[nodiscard]] std::optional<std::string> loadAPIKey(APIKey key);
bool saveAPIKey(const std::string& key, APIKey which);
bool deleteAPIKey(APIKey key);

[[nodiscard]] std::optional<std::string> loadInstallID();
bool saveInstallID(const std::string& identifier);

// Sealed token files ".plex-token" and ".tmdb-token" in the data folder. Reading yields
// the token trimmed of white space at both ends, or absent for anything else (missing,
// short, tampered or foreign-key file, text not UTF-8 or blank). Writing replaces the file
// atomically with mode 0600 and ignores every failure. `name` is a file name in the data folder.
[[nodiscard]] std::optional<std::string> readPlexTokenFile();
void writePlexTokenFile(const std::string& token);
[[nodiscard]] std::optional<std::string> readTokenFile(const std::string& name);
void writeTokenFile(const std::string& token, const std::string& name);
// SHA-256 of the key text, a setting (KORVESSA_TOKEN_FILE_KEY) with one built-in default
// that both programs share; files sealed under one text open only under the same text.
[[nodiscard]] std::array<std::uint8_t, 32> tokenFileKey();

}  // namespace korvessa::KeychainManager
