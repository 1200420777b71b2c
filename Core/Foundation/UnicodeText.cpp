/*
 * Implements canonical-equivalence comparison, NFC composition, prefix matching and locale-free
 * lower-casing of UTF-8 text on top of ICU. Each operation first tries a plain byte or ASCII
 * shortcut, and builds an NFC form through the shared normaliser only when non-ASCII bytes could
 * make unequal bytes canonically equal.
 */
#include "Foundation/UnicodeText.h"

#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace korvessa::UnicodeText {

namespace {

// ICU's NFC instance is fetched once, on the first call, and shared by every caller; a
// function-local static makes that first fetch thread-safe, and ICU keeps ownership of the object.
const icu::Normalizer2& nfc() {
    static const icu::Normalizer2* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        return icu::Normalizer2::getNFCInstance(status);
    }();
    return *instance;
}

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string normalized(std::string_view text) {
    std::string result;
    icu::StringByteSink<std::string> sink(&result);
    UErrorCode status = U_ZERO_ERROR;
    nfc().normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr, status);
    // On an ICU failure the input comes back unchanged, so callers end up comparing the raw bytes.
    return U_SUCCESS(status) ? result : std::string(text);
}

// Whether a match may end at byte `at` of `text`: at its end, or before a character that
// starts a new normalisation segment.
bool isBoundary(std::string_view text, std::size_t at) {
    if (at >= text.size()) return true;
    // ASCII bytes are taken as starting a new segment without asking ICU.
    if (static_cast<unsigned char>(text[at]) < 0x80) return true;
    UChar32 next = 0;
    int32_t offset = static_cast<int32_t>(at);
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), next);
    // A byte that does not begin a well-formed sequence, for which U8_NEXT yields a negative
    // value, also counts as a boundary.
    return next < 0 || nfc().hasBoundaryBefore(next);
}

}  // namespace

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Two different ASCII texts cannot be canonically equal, so normalising is skipped.
    if (isASCII(a) && isASCII(b)) return false;
    return normalized(a) == normalized(b);
}

std::string composed(std::string_view text) {
    return isASCII(text) ? std::string(text) : normalized(text);
}

std::optional<std::size_t> canonicalPrefixLength(std::string_view text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) == prefix && isBoundary(text, prefix.size())) return prefix.size();
    // When the prefix and the same-length start of the text are both ASCII, the byte comparison
    // above has already settled the answer.
    if (isASCII(prefix) && isASCII(text.substr(0, prefix.size()))) return std::nullopt;

    const std::string wanted = normalized(prefix);
    // A canonically equal piece of text is at most a few times longer or shorter than the prefix.
    const std::size_t limit = std::min(text.size(), prefix.size() * 4 + 4);
    for (std::size_t end = 0; end <= limit; ++end) {
        // Continuation bytes are skipped, so each candidate end falls on a character start.
        // Example: for a prefix of e plus U+0301 against a text holding the composed U+00E9, end 0
        // fails, end 1 is skipped, and end 2 normalises equal, giving 2.
        if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        if (isBoundary(text, end) && normalized(text.substr(0, end)) == wanted) return end;
    }
    return std::nullopt;
}

std::string lowercased(std::string_view text) {
    if (isASCII(text)) {
        std::string result(text);
        std::transform(result.begin(), result.end(), result.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return result;
    }
    std::string result;
    // Other text goes through a UTF-16 ICU string lowered with the root locale, so no
    // language-specific rule of the user's locale applies.
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(result);
    return result;
}

}  // namespace korvessa::UnicodeText
