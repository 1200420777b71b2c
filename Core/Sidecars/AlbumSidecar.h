/*
 * Declares AlbumSidecar, a plain value type holding one album's exported fields, with defaulted
 * equality and the encode, decode, file and path functions defined alongside it.
 */
#pragma once

#include "Foundation/Date.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

namespace PlexAPI {
// Only referenced by the constructor, so a forward declaration is enough here.
struct PlexDetailedItem;
}  // namespace PlexAPI

// The snapshot of one music album, named after its GUID in "music/albums".
struct AlbumSidecar {
    // Written into new sidecars as schemaVersion; decoded ones keep the version found in the file.
    static constexpr std::string_view kSchemaVersion = "2.0";

    std::string schemaVersion{kSchemaVersion};
    // Set to the time of construction, including default construction before decode overwrites it.
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexRatingKey;
    std::optional<std::string> plexGuid;
    std::optional<std::string> artistRatingKey;
    std::string type;
    std::string title;
    std::optional<std::string> artist;
    std::optional<std::string> sortTitle;
    std::optional<int64_t> year;
    std::optional<std::string> summary;
    std::optional<double> userRating;
    std::vector<std::string> genres;
    std::vector<std::string> styles;
    std::vector<std::string> moods;
    std::vector<std::string> collections;
    std::vector<std::string> labels;
    std::optional<int64_t> trackCount;
    // Optional rather than empty, so a missing map or list can be told apart from an empty one.
    std::optional<std::map<std::string, std::string>> advancedSettings;
    std::optional<std::vector<std::string>> lockedFields;

    AlbumSidecar() = default;
    // The album's details with the artist it is exported under.
    AlbumSidecar(const PlexAPI::PlexDetailedItem& item, const std::optional<std::string>& artistRatingKey,
                 const std::optional<std::string>& artist);

    // Compares every member, exportedAt included, so equal content exported at different times is
    // unequal.
    bool operator==(const AlbumSidecar&) const = default;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static AlbumSidecar decode(std::string_view text);
    [[nodiscard]] static AlbumSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // R/.korvesa[/S/korvesa]/music/albums
    [[nodiscard]] static std::filesystem::path folderURL(const std::string& rootPath,
                                                         const std::optional<std::string>& serverId);
    // "<GUID stem>.album.korvesa.json"; absent without a GUID.
    [[nodiscard]] std::optional<std::string> centralFileName() const;
    // The older place beside the album's media:
    // B/<artist>/<album>/.korvesa[/S/korvesa]/album.korvesa.json.
    [[nodiscard]] static std::string sidecarURL(const std::string& basePath, const std::string& artistTitle,
                                                const std::string& albumTitle,
                                                const std::optional<std::string>& serverId);
};

}  // namespace korvessa
