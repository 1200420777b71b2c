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

// The snapshot of one season, "season-NN.korvesa.json" in the sidecar folder of the show
// folder. The export flows fill it member by member from the season's details.
struct SeasonSidecar {
    static constexpr std::string_view kSchemaVersion = "1.0";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexRatingKey;
    std::optional<std::string> showRatingKey;
    std::string type;
    std::string title;
    std::optional<int64_t> seasonNumber;
    std::optional<std::string> summary;
    std::optional<int64_t> episodeCount;
    std::optional<std::map<std::string, std::string>> advancedSettings;
    std::optional<std::vector<std::string>> lockedFields;

    bool operator==(const SeasonSidecar&) const = default;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static SeasonSidecar decode(std::string_view text);
    [[nodiscard]] static SeasonSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // "season-" + the number with at least two digits + ".korvesa.json".
    [[nodiscard]] static std::string fileName(int64_t seasonNumber);
    // The season file in the sidecar folder of the show folder (rules of Sidecar::sidecarFolderPath).
    [[nodiscard]] static std::string sidecarPath(const std::string& showFolder, int64_t seasonNumber,
                                                 const std::optional<std::string>& serverId);
};

}  // namespace korvessa
