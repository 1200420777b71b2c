#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// One library section of the chosen server.
struct LibraryInfo {
    enum class LibraryType { movie, show, artist, photo, other };

    std::string id;   // the section's UUID
    std::string key;  // the section key of the server's paths
    std::string name;
    LibraryType type = LibraryType::other;
    bool isScanning = false;     // the server is refreshing the section
    bool isOtherVideos = false;  // the section's scanner is "Plex Video Files"

    // The server's section type matched without regard to case; any other text is `other`.
    [[nodiscard]] static LibraryType libraryType(std::string_view sectionType) noexcept;

    bool operator==(const LibraryInfo&) const = default;
};

inline constexpr std::array<LibraryInfo::LibraryType, 5> kAllLibraryTypes{
    LibraryInfo::LibraryType::movie, LibraryInfo::LibraryType::show, LibraryInfo::LibraryType::artist,
    LibraryInfo::LibraryType::photo, LibraryInfo::LibraryType::other};

[[nodiscard]] std::string_view toRaw(LibraryInfo::LibraryType type) noexcept;

template <>
[[nodiscard]] std::optional<LibraryInfo::LibraryType> fromRaw<LibraryInfo::LibraryType>(std::string_view text);

}  // namespace korvessa
