/*
 * Makes, parses and prints 16-byte UUIDs. random fills the bytes from OpenSSL and sets the version
 * 4 and variant bits; parse accepts only the 36-character hyphenated form, in either case; text
 * prints uppercase; the std::hash specialization folds the bytes into one size_t.
 */
#include "Foundation/UUID.h"

#include <openssl/rand.h>

namespace korvessa {

namespace {

constexpr std::size_t kUUIDTextLength = 36;

constexpr bool isUUIDHyphenPosition(std::size_t position) noexcept {
    return position == 8 || position == 13 || position == 18 || position == 23;
}

std::optional<std::uint8_t> uuidHexDigitValue(char character) noexcept {
    if (character >= '0' && character <= '9') return static_cast<std::uint8_t>(character - '0');
    if (character >= 'a' && character <= 'f') return static_cast<std::uint8_t>(character - 'a' + 10);
    if (character >= 'A' && character <= 'F') return static_cast<std::uint8_t>(character - 'A' + 10);
    return std::nullopt;
}

}  // namespace

UUID UUID::random() {
    Bytes bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw UUIDError(UUIDError::Case::randomSourceFailed);
    }
    // Keeps the low nibble of byte 6 and sets its high nibble to 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0FU) | 0x40U);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3FU) | 0x80U);  // RFC 4122 variant
    return UUID(bytes);
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != kUUIDTextLength) return std::nullopt;
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t position = 0; position < kUUIDTextLength; ++position) {
        // Hyphens must sit at exactly positions 8, 13, 18 and 23.
        if (isUUIDHyphenPosition(position)) {
            if (text[position] != '-') return std::nullopt;
            continue;
        }
        const auto value = uuidHexDigitValue(text[position]);
        if (!value) return std::nullopt;
        auto& byte = bytes[nibble / 2];
        // An even nibble sets the high half and an odd one ORs in the low half: "1f" gives 0x10,
        // then 0x1F.
        byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? *value << 4U : byte | *value);
        ++nibble;
    }
    return UUID(bytes);
}

std::string UUID::text() const {
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text;
    text.reserve(kUUIDTextLength);
    for (std::size_t index = 0; index < bytes_.size(); ++index) {
        // Checking the length built so far places each hyphen: after 4 bytes the text is 8 long,
        // and after 6 bytes it is 13.
        if (isUUIDHyphenPosition(text.size())) text.push_back('-');
        text.push_back(kDigits[bytes_[index] >> 4U]);
        text.push_back(kDigits[bytes_[index] & 0x0FU]);
    }
    return text;
}

UUIDError::UUIDError(Case errorCase)
    : KorvessaError("The system's random source could not make a new identifier."), case_(errorCase) {}

}  // namespace korvessa

std::size_t std::hash<korvessa::UUID>::operator()(const korvessa::UUID& uuid) const noexcept {
    // The bytes are random already: folding them is as good as any mixing.
    std::size_t value = 0;
    // Rotates the accumulator left by 8 bits and XORs in each byte, in order.
    for (const std::uint8_t byte : uuid.bytes()) value = (value << 8U | value >> (sizeof(value) * 8 - 8)) ^ byte;
    return value;
}
