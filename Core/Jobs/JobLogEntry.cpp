/*
 * Creates job log entries stamped with a fresh UUID and the current time, and maps log levels to
 * and from the raw texts used in stored JSON.
 */
#include "Jobs/JobLogEntry.h"

#include <chrono>

namespace korvessa {

JobLogEntry JobLogEntry::make(Level level, std::string message, std::optional<std::string> item,
                              std::optional<std::string> library) {
    // Every call draws a new identifier and reads the clock, so two entries never share an id.
    return {UUID::random(),    std::chrono::system_clock::now(), level, std::move(message), std::move(item),
            std::move(library)};
}

std::string_view toRaw(JobLogEntry::Level level) noexcept {
    switch (level) {
        case JobLogEntry::Level::info: return "info";
        case JobLogEntry::Level::success: return "success";
        case JobLogEntry::Level::warning: return "warning";
        case JobLogEntry::Level::error: return "error";
    }
    // Reached only for a value outside the enumerators, which then reads as "info".
    return "info";
}

template <>
std::optional<JobLogEntry::Level> fromRaw<JobLogEntry::Level>(std::string_view text) {
    // Compares the text with each level's raw text; the match is exact and case-sensitive. An
    // unknown text gives nullopt, which ObjectReader::rawValue reports as dataCorrupted.
    for (const JobLogEntry::Level level : kAllJobLogLevels) {
        if (toRaw(level) == text) return level;
    }
    return std::nullopt;
}

}  // namespace korvessa
