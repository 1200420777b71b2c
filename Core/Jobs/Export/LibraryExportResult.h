#pragma once

#include "Jobs/JobResult.h"

#include <cstdint>
#include <vector>

namespace korvessa {

// What one export hands back to the job that called it: one record per library or item.
struct LibraryExportResult {
    int64_t processed = 0;
    int64_t exported = 0;  // in a dry run: what would have been written
    int64_t skipped = 0;
    int64_t failed = 0;
    std::vector<JobResult::JobError> errors;

    bool operator==(const LibraryExportResult&) const = default;
};

}  // namespace korvessa
