#pragma once

#include <cstdint>
#include <string>

namespace korvessa {

// The live phase, current item and counters of a running job; job methods change them in place.
struct JobProgress {
    std::string currentPhase;
    std::string currentItem;
    std::int64_t totalItems = 0;  // 0 while the job has set no total
    std::int64_t processedItems = 0;
    std::int64_t successCount = 0;
    std::int64_t skipCount = 0;
    std::int64_t warningCount = 0;
    std::int64_t errorCount = 0;

    // "5 of 10", or "5 processed" while no total is set.
    [[nodiscard]] std::string summaryText() const;

    // Counts one finished item as exactly one of skipped, succeeded or failed (skipped wins),
    // and also as a warning when it produced one.
    void recordItem(bool success, bool skipped, bool warning) noexcept;

    bool operator==(const JobProgress&) const = default;
};

}  // namespace korvessa
