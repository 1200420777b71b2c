#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa::KeychainManager {

// The user's secrets in the freedesktop Secret Service, each a generic-password item under
// one service name and an account name; the Plex and TMDB tokens also in sealed files.
enum class APIKey { anthropic, wavespeed, tmdbReadToken };

[[nodiscard]] std::string_view toRaw(APIKey key) noexcept;
[[nodiscard]] std::optional<APIKey> apiKeyFromRaw(std::string_view raw) noexcept;
inline constexpr std::array<APIKey, 3> allAPIKeys{APIKey::anthropic, APIKey::wavespeed, APIKey::tmdbReadToken};

[[nodiscard]] std::optional<std::string> read(const std::string& account);
bool save(const std::string& text, const std::string& account);
bool remove(const std::string& account);

bool savePlexToken(const std::string& token);
[[nodiscard]] std::optional<std::string> loadPlexToken();
bool deletePlexToken();

[[nodiscard]] std::optional<std::string> loadAPIKey(APIKey key);
bool saveAPIKey(const std::string& key, APIKey which);
bool deleteAPIKey(APIKey key);

[[nodiscard]] std::optional<std::string> loadInstallID();
bool saveInstallID(const std::string& identifier);

}  // namespace korvessa::KeychainManager
