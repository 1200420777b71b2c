#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace korvessa {

// The kind of work a job does. The raw text is the stored form: the scheduler database's
// job-type columns and every JSON form that holds a job type.
enum class JobType {
    exportLibrary,
    importLibrary,
    exportPlaylist,
    importPlaylist,
    refreshPlaylists,
    deletePlaylists,
    exportCollection,
    importCollection,
    refreshCollections,
    deleteCollections,
    exportSettings,
    importSettings,
    recreateLibrary,
    deleteLibrary,
    butlerTask,
    policyScan,
    collectionBuild,
    cacheRefresh,
    contentRatingScan,
    scanLibrary,
    refreshMetadata,
    deletePreviews,
    cleanupSidecars,
    healthCheck,
    emptyTrash,
    cleanBundles,
    optimizeDatabase,
    exportUserConfig,
    applyUserConfig,
    exportUserActivity,
    applyUserActivity,
    cleanupBrisvane,
    findUnassignedItems,
    findNonCompliantItems,
    posterAudit,
    titlecardAudit,
    posterFontUpdate,
    titlecardProfileUpdate,
    restorePosters,
    rotatePosters,
    pruneStaleProjects,
    backupPosterData,
    restorePosterData,
    backupConfiguration,
    freshStart,
    factoryReset,
};

inline constexpr std::size_t kJobTypeCount = 46;

// Every job type, in declaration order.
[[nodiscard]] const std::array<JobType, kJobTypeCount>& allJobTypes() noexcept;

[[nodiscard]] std::string_view toRaw(JobType type) noexcept;

template <>
[[nodiscard]] std::optional<JobType> fromRaw<JobType>(std::string_view text);

// The title shown in lists, sheets and the calendar.
[[nodiscard]] std::string_view displayName(JobType type) noexcept;
// One sentence on what the job does.
[[nodiscard]] std::string_view detailDescription(JobType type) noexcept;
// The symbol image's name; several types share one.
[[nodiscard]] std::string_view symbolName(JobType type) noexcept;

}  // namespace korvessa
