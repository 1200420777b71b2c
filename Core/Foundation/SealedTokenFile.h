#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa::SealedTokenFile {

// A token sealed with AES-256-GCM into one file, in the combined form and nothing else:
// a 12-byte random nonce, the ciphertext (as long as the plaintext), a 16-byte tag; no
// additional authenticated data.
using Key = std::array<std::uint8_t, 32>;

inline constexpr std::size_t nonceLength = 12;
inline constexpr std::size_t tagLength = 16;
inline constexpr std::size_t minimumBoxLength = nonceLength + tagLength;

// The SHA-256 digest of the text's bytes, used directly as the AES key.
[[nodiscard]] Key keyFromText(std::string_view text);

// The combined box of `plaintext` under a fresh random nonce, or absent when sealing fails.
[[nodiscard]] std::optional<std::string> seal(std::string_view plaintext, const Key& key);

// The plaintext of a combined box, or absent when the box is too short or fails
// authentication (another key, a changed or truncated box).
[[nodiscard]] std::optional<std::string> open(std::string_view box, const Key& key);

// Reads and opens the file; absent when it is missing, unreadable or does not open.
[[nodiscard]] std::optional<std::string> read(const std::filesystem::path& file, const Key& key);

// Seals `plaintext` and replaces the file atomically with a file that has mode 0600 from
// its creation on, after creating the parent folders. True when the file was written;
// nothing throws.
bool write(const std::filesystem::path& file, std::string_view plaintext, const Key& key);

}  // namespace korvessa::SealedTokenFile
