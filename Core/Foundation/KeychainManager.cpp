#include "Foundation/KeychainManager.h"

// Placeholder until the Secret Service binding lands: behaves as a locked store.
namespace korvessa::KeychainManager {

std::string_view toRaw(APIKey key) noexcept {
    switch (key) {
        case APIKey::anthropic: return "AnthropicAPIKey";
        case APIKey::wavespeed: return "WavespeedAPIKey";
        case APIKey::tmdbReadToken: return "TMDBReadAccessToken";
    }
    return {};
}

std::optional<APIKey> apiKeyFromRaw(std::string_view raw) noexcept {
    for (const APIKey key : allAPIKeys) {
        if (toRaw(key) == raw) return key;
    }
    return std::nullopt;
}

std::optional<std::string> read(const std::string&) { return std::nullopt; }
bool save(const std::string&, const std::string&) { return false; }
bool remove(const std::string&) { return false; }
bool savePlexToken(const std::string&) { return false; }
std::optional<std::string> loadPlexToken() { return std::nullopt; }
bool deletePlexToken() { return false; }
std::optional<std::string> loadAPIKey(APIKey) { return std::nullopt; }
bool saveAPIKey(const std::string&, APIKey) { return false; }
bool deleteAPIKey(APIKey) { return false; }
std::optional<std::string> loadInstallID() { return std::nullopt; }
bool saveInstallID(const std::string&) { return false; }

}  // namespace korvessa::KeychainManager
