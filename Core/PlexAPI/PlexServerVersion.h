#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa::PlexAPI {

// A media server's version: its numeric components and the text it was read from.
// Versions compare by components alone, a missing component counting as 0 (1.43 == 1.43.0).
struct PlexServerVersion {
    std::vector<int64_t> components;
    std::string raw;  // trimmed text as received, including any "-" suffix

    // Absent when the text (trimmed of blanks and tabs) is no version: its part before the
    // first "-" must be decimal numbers separated by "." (empty pieces are dropped).
    [[nodiscard]] static std::optional<PlexServerVersion> parse(std::string_view text);
    // `raw` is the components joined with ".".
    [[nodiscard]] static PlexServerVersion fromComponents(std::vector<int64_t> components);

    // `raw` without its "-" suffix.
    [[nodiscard]] std::string description() const;

    [[nodiscard]] std::strong_ordering operator<=>(const PlexServerVersion& other) const;
    [[nodiscard]] bool operator==(const PlexServerVersion& other) const;
};

}  // namespace korvessa::PlexAPI
