#pragma once

#include "Foundation/Date.h"
#include "Jobs/JobType.h"
#include "Jobs/LibraryJobConfiguration.h"
#include "Scheduler/JSONDateForm.h"
#include "Scheduler/JobSchedule.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace korvessa {

// A stored job definition with its schedule and the bookkeeping of its last and next run.
// Due when enabled, its next run time has come and its queue is running.
struct ScheduledJob {
    std::string id;       // upper-case UUID text
    std::string queueId;  // the queue it runs in
    std::string name;
    bool enabled = true;
    JobType jobType = JobType::exportLibrary;
    LibraryJobConfiguration configuration;
    std::optional<std::string> serverId;  // machine identifier of the server it works on
    JobSchedule schedule;
    Date createdAt;
    Date updatedAt;                 // set by whoever writes the job, run times included
    std::optional<Date> lastRunAt;  // end of the last run
    std::optional<Date> nextRunAt;  // absent when disabled or when the schedule yields no run

    bool operator==(const ScheduledJob&) const = default;

    // "serverId", "lastRunAt" and "nextRunAt" left out when absent; the other nine keys are
    // required. Decoding throws RecordDecodingError, or JobCodingError for the configuration.
    [[nodiscard]] nlohmann::json toJSON(JSONDateForm dates) const;
    [[nodiscard]] static ScheduledJob fromJSON(const nlohmann::json& object, JSONDateForm dates);
};

}  // namespace korvessa
