#pragma once

#include "Foundation/Date.h"
#include "Foundation/UUID.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// One finished job as earlier releases kept it in the user defaults. The format is only read.
// Type, state and level stay texts, so an unexpected text does not stop the reading; the
// reader of the history decides what they mean.
struct JobHistoryEntry {
    struct LogEntryData {
        Date timestamp;
        std::string level;  // a JobLogEntry::Level raw text, or anything else
        std::string message;
        std::optional<std::string> item;
        std::optional<std::string> library;

        bool operator==(const LogEntryData&) const = default;
    };

    UUID id;
    std::string jobType;  // a JobType raw text, or anything else
    std::string displayName;
    std::string state;
    Date createdAt;
    Date completedAt;
    bool success = false;  // the job's outcome; state is not consulted
    std::string summary;
    std::int64_t totalProcessed = 0;
    std::int64_t successCount = 0;
    std::int64_t skippedCount = 0;
    std::int64_t errorCount = 0;
    double durationSeconds = 0;
    std::vector<std::string> libraryIds;
    std::optional<std::string> serverName;
    std::vector<LogEntryData> logs;

    bool operator==(const JobHistoryEntry&) const = default;

    // Every key is required except serverName (and a line's item and library); dates are
    // seconds since 2001-01-01 00:00:00 UTC. Throws JobCodingError.
    [[nodiscard]] static JobHistoryEntry fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa
