#pragma once

#include "Foundation/Date.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace korvessa {

// The outcome of one job, fixed once made. Its JSON form has every member as a required key,
// with dates as ISO-8601 UTC texts in whole seconds.
struct JobResult {
    struct JobError {
        std::string item;  // the item that failed
        std::string message;
        Date timestamp;

        bool operator==(const JobError&) const = default;

        [[nodiscard]] nlohmann::json toJSON() const;
        // Throws JobCodingError.
        [[nodiscard]] static JobError fromJSON(const nlohmann::json& value);
    };

    bool success = false;  // decides completed or failed when the job completes with it
    std::string summary;   // the one-line outcome shown and stored with the run
    std::int64_t totalProcessed = 0;
    std::int64_t successCount = 0;
    std::int64_t skippedCount = 0;
    std::int64_t warningCount = 0;
    std::int64_t errorCount = 0;
    Date startTime;
    Date endTime;
    std::vector<JobError> errors;
    std::vector<std::string> warnings;

    bool operator==(const JobResult&) const = default;

    [[nodiscard]] nlohmann::json toJSON() const;
    // Throws JobCodingError when a key is missing or any value is malformed.
    [[nodiscard]] static JobResult fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa
