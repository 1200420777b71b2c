#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvessa::UnicodeText {

// Texts that differ only in composed versus decomposed characters compare equal, as users
// expect of names and paths typed on different systems. All texts are UTF-8.
[[nodiscard]] bool canonicallyEqual(std::string_view a, std::string_view b);

// The canonical composed form (NFC) of `text`: texts that are canonically equal have the
// same composed form, byte for byte, so it can key sets and maps.
[[nodiscard]] std::string composed(std::string_view text);

// When `text` begins with `prefix` under canonical equivalence, the number of bytes of
// `text` that the prefix covers; the match never ends inside a combining sequence.
[[nodiscard]] std::optional<std::size_t> canonicalPrefixLength(std::string_view text, std::string_view prefix);

// Full Unicode lower-case mapping, independent of the user's locale.
[[nodiscard]] std::string lowercased(std::string_view text);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
[[nodiscard]] bool isValidUTF8(std::string_view bytes) noexcept;

// `bytes` with each maximal ill-formed subsequence replaced by U+FFFD, as a lossy decoder
// reads it; well-formed text comes back unchanged.
[[nodiscard]] std::string replacingInvalidUTF8(std::string_view bytes);

}  // namespace korvessa::UnicodeText
