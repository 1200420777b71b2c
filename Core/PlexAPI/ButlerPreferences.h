#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa::PlexAPI {

// The server preferences that switch each butler task on or off, in this order.
inline constexpr std::array<std::string_view, 9> butlerTaskPreferenceIds{
    "ButlerTaskBackupDatabase",    "ButlerTaskCleanOldBundles",         "ButlerTaskCleanOldCacheFiles",
    "ButlerTaskDeepMediaAnalysis", "ButlerTaskGarbageCollectBlobs",     "ButlerTaskOptimizeDatabase",
    "ButlerTaskRefreshLocalMedia", "ButlerTaskRefreshPeriodicMetadata", "ButlerTaskUpgradeMediaAnalysis",
};

// The window of hours in which the butler runs.
struct ButlerSchedule {
    int64_t startHour = 0;
    int64_t endHour = 0;

    bool operator==(const ButlerSchedule&) const = default;
};

// The window together with the nine task switches, as captured before switching all off.
struct ButlerPreferences {
    int64_t startHour = 2;
    int64_t endHour = 5;
    std::map<std::string, bool> taskPreferences;  // keyed by task preference id

    bool operator==(const ButlerPreferences&) const = default;
};

// The window from a server-preferences answer ({"MediaContainer":{"Setting":[...]}}); absent
// unless the answer has that shape and names both hours as integers.
[[nodiscard]] std::optional<ButlerSchedule> readButlerSchedule(std::string_view body);

// The window (2 to 5 unless the answer says otherwise) and all nine task switches (on unless
// the answer sets one to 0); absent when the answer lacks that shape.
[[nodiscard]] std::optional<ButlerPreferences> readButlerPreferences(std::string_view body);

}  // namespace korvessa::PlexAPI
