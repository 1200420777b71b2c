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
struct PlexDetailedItem;
}  // namespace PlexAPI

// The snapshot of one music artist, named after its GUID in "music/artists".
struct ArtistSidecar {
    static constexpr std::string_view kSchemaVersion = "2.0";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexRatingKey;
    std::optional<std::string> plexGuid;
    std::string type;
    std::string title;
    std::optional<std::string> sortTitle;
    std::optional<std::string> summary;
    std::optional<double> userRating;
    std::vector<std::string> genres;
    std::vector<std::string> styles;
    std::vector<std::string> moods;
    std::vector<std::string> country;  // singular key, a list of countries
    std::vector<std::string> collections;
    std::vector<std::string> similarArtists;
    std::vector<std::string> labels;
    std::optional<int64_t> albumCount;
    std::optional<int64_t> trackCount;
    std::optional<std::map<std::string, std::string>> advancedSettings;
    std::optional<std::vector<std::string>> lockedFields;

    ArtistSidecar() = default;
    explicit ArtistSidecar(const PlexAPI::PlexDetailedItem& item);

    bool operator==(const ArtistSidecar&) const = default;

    // A copy under the target server's keys; the GUID stays unless a new one is given.
    [[nodiscard]] ArtistSidecar withRatingKey(const std::string& ratingKey,
                                              const std::optional<std::string>& plexGuid) const;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static ArtistSidecar decode(std::string_view text);
    [[nodiscard]] static ArtistSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // R/.korvesa[/S/korvesa]/music/artists
    [[nodiscard]] static std::filesystem::path folderURL(const std::string& rootPath,
                                                         const std::optional<std::string>& serverId);
    // "<GUID stem>.artist.korvesa.json"; absent without a GUID, since such an artist gets no file.
    [[nodiscard]] std::optional<std::string> centralFileName() const;
    // The older place beside the artist's media: B/<artist>/.korvesa[/S/korvesa]/artist.korvesa.json.
    [[nodiscard]] static std::string sidecarURL(const std::string& basePath, const std::string& artistTitle,
                                                const std::optional<std::string>& serverId);
};

}  // namespace korvessa
