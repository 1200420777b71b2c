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
struct PlexEpisode;
}  // namespace PlexAPI

// The snapshot of one episode, stored beside its first media file like a movie's.
struct EpisodeSidecar {
    static constexpr std::string_view kSchemaVersion = "1.0";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexRatingKey;
    std::optional<std::string> showRatingKey;
    std::optional<std::string> seasonRatingKey;
    std::string type;
    std::string title;
    std::optional<std::string> showTitle;
    std::optional<std::string> seasonTitle;
    std::optional<int64_t> seasonNumber;
    std::optional<int64_t> episodeNumber;
    std::optional<std::string> summary;
    std::optional<std::string> contentRating;
    std::optional<std::string> originallyAvailableAt;
    std::optional<int64_t> duration;
    std::vector<std::string> directors;
    std::vector<std::string> writers;
    std::vector<std::string> mediaFiles;
    std::optional<std::vector<std::string>> lockedFields;

    EpisodeSidecar() = default;
    // The show is the episode's grandparent and the season its parent.
    explicit EpisodeSidecar(const PlexAPI::PlexEpisode& episode);

    bool operator==(const EpisodeSidecar&) const = default;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static EpisodeSidecar decode(std::string_view text);
    [[nodiscard]] static EpisodeSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // The same rule as a movie's: Sidecar::sidecarPath.
    [[nodiscard]] static std::string sidecarPath(const std::string& mediaFile,
                                                 const std::optional<std::string>& serverId);
};

}  // namespace korvessa
