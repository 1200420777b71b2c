#pragma once

#include "Foundation/Date.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

namespace PlexAPI {
struct PlexTrack;
}  // namespace PlexAPI

// The snapshot of one music track, named after its GUID in "music/tracks".
struct TrackSidecar {
    static constexpr std::string_view kSchemaVersion = "2.0";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexRatingKey;
    std::optional<std::string> plexGuid;
    std::optional<std::string> albumRatingKey;
    std::optional<std::string> artistRatingKey;
    std::string type;
    std::string title;
    std::optional<std::string> album;
    std::optional<std::string> artist;
    std::optional<int64_t> trackNumber;
    std::optional<int64_t> year;  // never built, kept when a file carries it
    std::optional<int64_t> duration;
    std::optional<double> userRating;
    std::vector<std::string> moods;
    std::vector<std::string> genres;
    std::vector<std::string> collections;
    std::vector<std::string> mediaFiles;
    std::optional<std::vector<std::string>> lockedFields;

    TrackSidecar() = default;
    // The album is the track's parent and the artist its grandparent; `year` stays unset.
    explicit TrackSidecar(const PlexAPI::PlexTrack& track);

    bool operator==(const TrackSidecar&) const = default;

    // A copy under the target server's keys; each key not given keeps its old value.
    [[nodiscard]] TrackSidecar withRatingKey(const std::string& ratingKey,
                                             const std::optional<std::string>& albumRatingKey,
                                             const std::optional<std::string>& artistRatingKey,
                                             const std::optional<std::string>& plexGuid) const;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static TrackSidecar decode(std::string_view text);
    [[nodiscard]] static TrackSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // R/.korvesa[/S/korvesa]/music/tracks
    [[nodiscard]] static std::filesystem::path folderURL(const std::string& rootPath,
                                                         const std::optional<std::string>& serverId);
    // "<GUID stem>.track.korvesa.json"; absent without a GUID.
    [[nodiscard]] std::optional<std::string> centralFileName() const;
    // The older file name beside the album's media (a name, not a path):
    // "03 - Intro.korvesa.json", or "Intro.korvesa.json" without a number.
    [[nodiscard]] static std::string sidecarURL(const std::optional<int64_t>& trackNumber, const std::string& title);
};

}  // namespace korvessa
