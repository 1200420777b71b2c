/*
 * Reads the old completed-job history from the user defaults as a JSON array of JobHistoryEntry
 * records, all or nothing.
 */
#include "Jobs/LegacyJobHistory.h"

#include "Jobs/JobJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa::LegacyJobHistory {

std::vector<JobHistoryEntry> decode(std::string_view data) {
    const nlohmann::json document = JobJSON::parse(data, "the legacy job history");
    if (!document.is_array()) {
        throw JobCodingError(JobCodingError::Case::typeMismatch, "the legacy job history must be a JSON array");
    }
    std::vector<JobHistoryEntry> entries;
    entries.reserve(document.size());
    for (const nlohmann::json& entry : document) entries.push_back(JobHistoryEntry::fromJSON(entry));
    return entries;
}

std::optional<std::vector<JobHistoryEntry>> read(const UserDefaults& defaults) {
    const auto value = defaults.objectForKey(std::string(kKey));
    if (!value) return std::nullopt;
    // The stored object is dumped back to JSON text and decoded as a whole, so read and decode
    // share one path and one set of errors.
    return decode(value->dump());
}

}  // namespace korvessa::LegacyJobHistory
