/*
 * Reads one job-history entry written by earlier releases from its JSON object. The reading goes
 * through a JobJSON::ObjectReader, so any missing or mistyped key fails the whole entry with a
 * JobCodingError. Dates are stored as seconds from the history epoch and are converted to Date by
 * readHistoryDate. Log lines are read in their stored order.
 */
#include "Jobs/JobHistoryEntry.h"

#include "Jobs/JobJSON.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>

namespace korvessa {

using nlohmann::json;

namespace {

// 2001-01-01 00:00:00 UTC, the epoch of the dates earlier releases wrote.
constexpr std::chrono::seconds kHistoryEpochFromUnix{978'307'200};

Date readHistoryDate(const JobJSON::ObjectReader& reader, std::string_view key) {
    using Seconds = std::chrono::duration<double>;
    // Stored as seconds in a double: 0 is the history epoch itself, 86400 one day later, and
    // negative values fall before it.
    const Seconds sinceUnix = Seconds(reader.number(key)) + kHistoryEpochFromUnix;
    // Kept well inside what a Date holds: converting a value beyond it would overflow.
    const Seconds limit = std::chrono::duration_cast<Seconds>(Date::duration::max()) / 2;
    // The bound covers both signs; rounding to the nearest Date tick happens only after this
    // check.
    if (std::abs(sinceUnix.count()) >= limit.count()) throw reader.invalid(key, "is not a representable date");
    return Date(std::chrono::round<Date::duration>(sinceUnix));
}

JobHistoryEntry::LogEntryData readHistoryLogLine(const json& value) {
    // Each line must be an object with timestamp, level and message; item and library may be
    // missing or null.
    const JobJSON::ObjectReader reader(value, "a job history log line");
    return {readHistoryDate(reader, "timestamp"), reader.text("level"), reader.text("message"),
            reader.optionalText("item"), reader.optionalText("library")};
}

}  // namespace

JobHistoryEntry JobHistoryEntry::fromJSON(const json& value) {
    const JobJSON::ObjectReader reader(value, "a job history entry");
    const std::string idText = reader.text("id");
    const auto id = UUID::parse(idText);
    // A text that is not a UUID fails as dataCorrupted rather than typeMismatch.
    if (!id) throw reader.invalid("id", "is not a UUID");

    std::vector<LogEntryData> logs;
    // A single bad line fails the whole entry.
    for (const json& line : reader.array("logs")) logs.push_back(readHistoryLogLine(line));
    // The members are read in the order written, so after id and logs the error names the first
    // bad key in this list.
    return {.id = *id,
            .jobType = reader.text("jobType"),
            .displayName = reader.text("displayName"),
            .state = reader.text("state"),
            .createdAt = readHistoryDate(reader, "createdAt"),
            .completedAt = readHistoryDate(reader, "completedAt"),
            .success = reader.flag("success"),
            .summary = reader.text("summary"),
            .totalProcessed = reader.integer("totalProcessed"),
            .successCount = reader.integer("successCount"),
            .skippedCount = reader.integer("skippedCount"),
            .errorCount = reader.integer("errorCount"),
            .durationSeconds = reader.number("durationSeconds"),
            .libraryIds = reader.textList("libraryIds"),
            .serverName = reader.optionalText("serverName"),
            .logs = std::move(logs)};
}

}  // namespace korvessa
