#pragma once

#include <cstdint>

namespace korvessa {

// What one retention clean-up of the scheduler store removed.
struct RetentionCleanup {
    std::int64_t removedRuns = 0;
    std::int64_t removedNewsItems = 0;

    bool operator==(const RetentionCleanup&) const = default;
};

}  // namespace korvessa
