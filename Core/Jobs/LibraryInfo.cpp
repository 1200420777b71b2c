/*
 * Classifies a server's section type into a LibraryType and maps each type to and from its raw
 * text.
 */
#include "Jobs/LibraryInfo.h"

#include <algorithm>

namespace korvessa {

LibraryInfo::LibraryType LibraryInfo::libraryType(std::string_view sectionType) noexcept {
    // ASCII folding suffices: no other character lower-cases into one of the four names.
    const auto matches = [sectionType](std::string_view name) {
        // The lengths must be equal and each character must match after folding A to Z down; the
        // wanted names are all lower case, so "Movie" and "MOVIE" both match movie.
        return std::ranges::equal(sectionType, name, [](char given, char wanted) {
            return (given >= 'A' && given <= 'Z' ? static_cast<char>(given - 'A' + 'a') : given) == wanted;
        });
    };
    // other is left out of the loop, because a section type of "other" falls through to the same
    // result anyway.
    for (const LibraryType type : {LibraryType::movie, LibraryType::show, LibraryType::artist, LibraryType::photo}) {
        if (matches(toRaw(type))) return type;
    }
    return LibraryType::other;
}

std::string_view toRaw(LibraryInfo::LibraryType type) noexcept {
    switch (type) {
        case LibraryInfo::LibraryType::movie: return "movie";
        case LibraryInfo::LibraryType::show: return "show";
        case LibraryInfo::LibraryType::artist: return "artist";
        case LibraryInfo::LibraryType::photo: return "photo";
        case LibraryInfo::LibraryType::other: return "other";
    }
    return "other";
}

template <>
std::optional<LibraryInfo::LibraryType> fromRaw<LibraryInfo::LibraryType>(std::string_view text) {
    // Unlike libraryType, this match is exact and case-sensitive.
    for (const LibraryInfo::LibraryType type : kAllLibraryTypes) {
        if (toRaw(type) == text) return type;
    }
    return std::nullopt;
}

}  // namespace korvessa
