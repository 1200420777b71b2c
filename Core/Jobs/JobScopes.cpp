/*
 * Expands a snapshot job that has a scope into the job types of the scope's parts, using one table
 * that pairs each part with its export type and its import type.
 */
#include "Jobs/JobScopes.h"

#include <array>
#include <utility>

namespace korvessa {

std::vector<JobType> resolveScopes(JobType type, const std::optional<SnapshotScope>& scope) {
    // Each part with its export and import job type.
    struct Part {
        SnapshotScope member;
        JobType exportType;
        JobType importType;
    };
    static constexpr std::array<Part, 4> kParts{
        Part{SnapshotScope::items, JobType::exportLibrary, JobType::importLibrary},
        Part{SnapshotScope::collections, JobType::exportCollection, JobType::importCollection},
        Part{SnapshotScope::playlists, JobType::exportPlaylist, JobType::importPlaylist},
        Part{SnapshotScope::settings, JobType::exportSettings, JobType::importSettings},
    };
    if (!scope) return {type};
    // Set by scanning every part: true when type is a part's export type, false when it is an
    // import type, and absent for any other type, which then runs alone. Example: importPlaylist
    // with a scope holding items and settings gives importLibrary, then importSettings.
    std::optional<bool> isExport;
    for (const Part& part : kParts) {
        if (type == part.exportType) isExport = true;
        if (type == part.importType) isExport = false;
    }
    if (!isExport) return {type};

    std::vector<JobType> types;
    for (const Part& part : kParts) {
        if (scope->contains(part.member)) types.push_back(*isExport ? part.exportType : part.importType);
    }
    if (types.empty()) return {type};
    return types;
}

}  // namespace korvessa
