/*
 * Formats a JobProgress as short text and tallies each finished item into its counters.
 */
#include "Jobs/JobProgress.h"

namespace korvessa {

std::string JobProgress::summaryText() const {
    if (totalItems != 0) return std::to_string(processedItems) + " of " + std::to_string(totalItems);
    return std::to_string(processedItems) + " processed";
}

void JobProgress::recordItem(bool success, bool skipped, bool warning) noexcept {
    ++processedItems;
    if (skipped) {
        ++skipCount;
    } else if (success) {
        ++successCount;
    } else {
        ++errorCount;
    }
    // Warnings are counted apart from the branch above, so one item can raise both errorCount and
    // warningCount.
    if (warning) ++warningCount;
}

}  // namespace korvessa
