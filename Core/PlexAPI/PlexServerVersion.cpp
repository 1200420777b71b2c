/*
 * Parses, prints and orders media server version texts. parse trims blanks, cuts the text at its
 * first hyphen and reads the dot-separated pieces as integers. The comparison pads the shorter
 * component list with zeros, so the raw text and any suffix never affect the ordering.
 */
#include "PlexAPI/PlexServerVersion.h"

#include "PlexAPI/DecimalInteger.h"

#include <algorithm>

namespace korvessa::PlexAPI {

namespace {

// Empty pieces are dropped, so "1..2" gives "1" and "2", and "-beta" gives only "beta".
std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        if (end > 0) pieces.push_back(text.substr(0, end));
        // Consumes the piece and its separator; the min stops the last piece, which has no
        // separator after it, from overrunning the text.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return pieces;
}

std::string_view trimmedOfBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<PlexServerVersion> PlexServerVersion::parse(std::string_view text) {
    const std::string_view trimmed = trimmedOfBlanks(text);
    const std::vector<std::string_view> hyphenPieces = nonEmptyPieces(trimmed, '-');
    // Text made only of hyphens leaves no pieces, so the trimmed text itself is tried, and its
    // hyphens then fail as a number.
    const std::string_view base = hyphenPieces.empty() ? trimmed : hyphenPieces.front();
    std::vector<int64_t> components;
    for (const std::string_view piece : nonEmptyPieces(base, '.')) {
        // Only an optional "+" and digits: a "-" never survives the split above.
        const std::optional<int64_t> number = parseDecimalInteger(piece);
        if (!number) return std::nullopt;
        components.push_back(*number);
    }
    // Rejects blank text and text made only of dots.
    if (components.empty()) return std::nullopt;
    return PlexServerVersion{.components = std::move(components), .raw = std::string(trimmed)};
}

PlexServerVersion PlexServerVersion::fromComponents(std::vector<int64_t> components) {
    std::string raw;
    for (std::size_t i = 0; i < components.size(); ++i) raw += (i == 0 ? "" : ".") + std::to_string(components[i]);
    return {.components = std::move(components), .raw = std::move(raw)};
}

std::string PlexServerVersion::description() const {
    const std::vector<std::string_view> pieces = nonEmptyPieces(raw, '-');
    return pieces.empty() ? raw : std::string(pieces.front());
}

std::strong_ordering PlexServerVersion::operator<=>(const PlexServerVersion& other) const {
    const std::size_t length = std::max(components.size(), other.components.size());
    for (std::size_t i = 0; i < length; ++i) {
        // Missing components count as 0, so 1.43 equals 1.43.0 and is less than 1.43.1.
        const int64_t mine = i < components.size() ? components[i] : 0;
        const int64_t theirs = i < other.components.size() ? other.components[i] : 0;
        if (mine != theirs) return mine <=> theirs;
    }
    return std::strong_ordering::equal;
}

bool PlexServerVersion::operator==(const PlexServerVersion& other) const {
    return (*this <=> other) == 0;
}

}  // namespace korvessa::PlexAPI
