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

// The snapshot of one TV show as a whole: "show.korvesa.json" in the sidecar folder of the
// show folder. Seasons and episodes have sidecars of their own.
struct ShowSidecar {
    struct CastMember {
        std::string actor;
        std::optional<std::string> role;

        bool operator==(const CastMember&) const = default;
    };

    static constexpr std::string_view kSchemaVersion = "1.1";
    static constexpr std::string_view kFileName = "show.korvesa.json";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexRatingKey;
    std::optional<std::string> plexGuid;
    std::string type;
    std::string title;
    std::optional<std::string> originalTitle;
    std::optional<std::string> sortTitle;
    std::optional<std::string> editionTitle;
    std::optional<int64_t> year;
    std::optional<std::string> summary;
    std::optional<std::string> tagline;
    std::optional<std::string> contentRating;
    std::optional<std::string> studio;
    std::optional<std::string> originallyAvailableAt;
    std::optional<double> rating;
    std::optional<double> audienceRating;
    std::optional<double> userRating;
    std::optional<int64_t> seasonCount;
    std::optional<int64_t> episodeCount;
    std::vector<std::string> genres;
    std::vector<std::string> collections;
    std::vector<std::string> labels;
    std::vector<CastMember> cast;
    std::optional<std::map<std::string, std::string>> advancedSettings;
    std::optional<std::vector<std::string>> lockedFields;

    ShowSidecar() = default;
    // The snapshot of a show's details; seasonCount and episodeCount from its child and leaf counts.
    explicit ShowSidecar(const PlexAPI::PlexDetailedItem& item);

    bool operator==(const ShowSidecar&) const = default;

    [[nodiscard]] ShowSidecar withRatingKey(const std::string& ratingKey) const;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static ShowSidecar decode(std::string_view text);
    [[nodiscard]] static ShowSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;
};

}  // namespace korvessa
