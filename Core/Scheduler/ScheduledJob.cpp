/*
 * Converts a ScheduledJob to and from a JSON object. toJSON writes the nine fixed keys and adds
 * serverId, lastRunAt and nextRunAt only when they are set. fromJSON reads them back through a
 * JSONObjectReader labelled "scheduled job". The JSONDateForm is used for both dates of the record
 * and is passed on to the schedule's own encoding.
 */
#include "Scheduler/ScheduledJob.h"

#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace korvessa {

nlohmann::json ScheduledJob::toJSON(JSONDateForm dates) const {
    nlohmann::json object = {{"id", id},
                             {"queueId", queueId},
                             {"name", name},
                             {"enabled", enabled},
                             {"jobType", toRaw(jobType)},
                             {"configuration", configuration.toJSON()},
                             {"schedule", schedule.toJSON(dates)},
                             {"createdAt", encodeJSONDate(createdAt, dates)},
                             {"updatedAt", encodeJSONDate(updatedAt, dates)}};
    if (serverId) object["serverId"] = *serverId;
    if (lastRunAt) object["lastRunAt"] = encodeJSONDate(*lastRunAt, dates);
    if (nextRunAt) object["nextRunAt"] = encodeJSONDate(*nextRunAt, dates);
    return object;
}

// The braced list fills the fields in member order, so its entries must follow the struct's
// declaration order; serverId sits between configuration and schedule, exactly as in the struct.
ScheduledJob ScheduledJob::fromJSON(const nlohmann::json& object, JSONDateForm dates) {
    const JSONObjectReader reader(object, "scheduled job", dates);
    return {reader.text("id"),
            reader.text("queueId"),
            reader.text("name"),
            reader.flag("enabled"),
            reader.raw<JobType>("jobType"),
            LibraryJobConfiguration::fromJSON(reader.member("configuration")),
            reader.optionalText("serverId"),
            JobSchedule::fromJSON(reader.member("schedule"), dates),
            reader.date("createdAt"),
            reader.date("updatedAt"),
            reader.optionalDate("lastRunAt"),
            reader.optionalDate("nextRunAt")};
}

}  // namespace korvessa
