#pragma once

#include "Jobs/JobType.h"
#include "Jobs/SnapshotScope.h"

#include <optional>
#include <vector>

namespace korvessa {

// The job types one job runs, in order. A snapshot job (the export or import family) with a
// scope runs its family's member for each part the scope holds: items, collections,
// playlists, settings, in that order. Any other job, or a scope holding none of the four
// parts, runs its own type alone. Never empty, never a type twice.
[[nodiscard]] std::vector<JobType> resolveScopes(JobType type, const std::optional<SnapshotScope>& scope);

}  // namespace korvessa
