/*
 * Converts a JobResult and its list of JobError records to and from JSON objects whose keys match
 * the member names. Dates are written with formatISO8601 and read back with parseISO8601. Reading
 * goes through JobJSON::ObjectReader, which names the record in its errors, so one missing key or
 * bad value stops the whole read.
 */
#include "Jobs/JobResult.h"

#include "Foundation/ISO8601.h"
#include "Jobs/JobJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa {

using nlohmann::json;

namespace {

// Reads the required text under key and parses it as an ISO-8601 date; text that does not parse
// becomes the reader's invalid error for that key, thrown here.
Date readResultDate(const JobJSON::ObjectReader& reader, std::string_view key) {
    const auto date = parseISO8601(reader.text(key));
    if (!date) throw reader.invalid(key, "is not an ISO-8601 date");
    return *date;
}

}  // namespace

json JobResult::JobError::toJSON() const {
    return {{"item", item}, {"message", message}, {"timestamp", formatISO8601(timestamp)}};
}

JobResult::JobError JobResult::JobError::fromJSON(const json& value) {
    const JobJSON::ObjectReader reader(value, "a job error");
    return {reader.text("item"), reader.text("message"), readResultDate(reader, "timestamp")};
}

json JobResult::toJSON() const {
    json errorList = json::array();
    // Errors are written in their stored order, each as its own object, and fromJSON reads them
    // back in the same order.
    for (const JobError& error : errors) errorList.push_back(error.toJSON());
    return {{"success", success},
            {"summary", summary},
            {"totalProcessed", totalProcessed},
            {"successCount", successCount},
            {"skippedCount", skippedCount},
            {"warningCount", warningCount},
            {"errorCount", errorCount},
            {"startTime", formatISO8601(startTime)},
            {"endTime", formatISO8601(endTime)},
            {"errors", std::move(errorList)},
            {"warnings", warnings}};
}

JobResult JobResult::fromJSON(const json& value) {
    const JobJSON::ObjectReader reader(value, "a job result");
    std::vector<JobError> errors;
    // The errors array is decoded first into a local list, so a bad entry throws before any member
    // is built.
    for (const json& error : reader.array("errors")) errors.push_back(JobError::fromJSON(error));
    return {.success = reader.flag("success"),
            .summary = reader.text("summary"),
            .totalProcessed = reader.integer("totalProcessed"),
            .successCount = reader.integer("successCount"),
            .skippedCount = reader.integer("skippedCount"),
            .warningCount = reader.integer("warningCount"),
            .errorCount = reader.integer("errorCount"),
            .startTime = readResultDate(reader, "startTime"),
            .endTime = readResultDate(reader, "endTime"),
            .errors = std::move(errors),
            .warnings = reader.textList("warnings")};
}

}  // namespace korvessa
