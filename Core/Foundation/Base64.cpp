/*
 * Converts bytes to and from standard Base64 with '=' padding, using a reverse table built at
 * compile time from the alphabet.
 */
#include "Foundation/Base64.h"

#include <array>

namespace korvessa::Base64 {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet, '=' included, maps to -1, which decode treats as invalid.
constexpr std::array<int8_t, 256> makeReverse() {
    std::array<int8_t, 256> reverse{};
    reverse.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) reverse[static_cast<unsigned char>(kAlphabet[i])] = int8_t(i);
    return reverse;
}

constexpr std::array<int8_t, 256> kReverse = makeReverse();

}  // namespace

std::string encode(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    // Each three bytes become four characters, and a short final group is padded. Example: "Ma"
    // (0x4D 0x61) gives the group 0x4D6100 and the text "TWE=".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (count > 1) group |= uint32_t(bytes[i + 1]) << 8;
        if (count > 2) group |= bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += count > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text += count > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

std::optional<std::vector<uint8_t>> decode(std::string_view text) {
    // Empty text passes this check and gives no bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding is counted only in the last group; an '=' anywhere else hits -1 in the table and
        // fails.
        const std::size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        // Rejects a final group like "ab=c", where the padding does not come at the end.
        if (padding == 1 && text[i + 2] == '=') return std::nullopt;
        uint32_t group = 0;
        for (std::size_t j = 0; j < 4 - padding; ++j) {
            const int8_t value = kReverse[static_cast<unsigned char>(text[i + j])];
            if (value < 0) return std::nullopt;
            group |= uint32_t(value) << (18 - 6 * j);
        }
        bytes.push_back(uint8_t(group >> 16));
        if (padding < 2) bytes.push_back(uint8_t(group >> 8));
        if (padding < 1) bytes.push_back(uint8_t(group));
    }
    return bytes;
}

}  // namespace korvessa::Base64
