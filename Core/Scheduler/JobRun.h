#pragma once

#include "Foundation/Date.h"
#include "Jobs/Job.h"
#include "Jobs/JobType.h"
#include "Jobs/LibraryJobConfiguration.h"
#include "Scheduler/JSONDateForm.h"
#include "Scheduler/JobRunState.h"
#include "Scheduler/SerializedLogEntry.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// The lasting record of one execution of a job: what ran where, when, how it ended and
// every line it logged.
struct JobRun {
    std::string id;                             // the job's UUID text
    std::optional<std::string> scheduledJobId;  // set when a schedule started the run
    std::string queueId;
    JobType jobType = JobType::exportLibrary;
    std::optional<std::string> serverId;
    std::optional<std::string> serverName;
    LibraryJobConfiguration configuration;
    JobRunState state = JobRunState::pending;
    std::optional<Date> startedAt;
    std::optional<Date> completedAt;
    std::optional<double> durationSecs;
    std::optional<std::string> resultSummary;
    std::int64_t totalProcessed = 0;
    std::int64_t successCount = 0;
    std::int64_t skipCount = 0;
    std::int64_t warningCount = 0;
    std::int64_t errorCount = 0;
    std::vector<SerializedLogEntry> logs;  // in the order written
    Date createdAt;
    bool isCompound = false;  // records a multi-step job
    std::optional<std::string> compoundName;

    bool operator==(const JobRun&) const = default;

    // The job as it stands: its result's times, summary and counters when it has one, else
    // its creation time and live counters; all its log lines.
    [[nodiscard]] static JobRun fromJob(const Job& job, std::string queueId);

    // A job rebuilt for the history list: identity (a new one when `id` is not UUID text),
    // type, creation time, configuration, state and log lines, and a result when a completed
    // or failed run has a summary.
    [[nodiscard]] std::shared_ptr<Job> toJob() const;

    // Absent optional fields are left out. Decoding throws RecordDecodingError, or
    // JobCodingError for the configuration.
    [[nodiscard]] nlohmann::json toJSON(JSONDateForm dates) const;
    [[nodiscard]] static JobRun fromJSON(const nlohmann::json& object, JSONDateForm dates);
};

}  // namespace korvessa
