/*
 * Encodes a schedule time as an object with an integer hour and minute. fromJSON reads both as
 * required integers, and its errors name the record "schedule time".
 */
#include "Scheduler/ScheduleTime.h"

#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace korvessa {

nlohmann::json ScheduleTime::toJSON() const {
    return {{"hour", hour}, {"minute", minute}};
}

ScheduleTime ScheduleTime::fromJSON(const nlohmann::json& object) {
    const JSONObjectReader reader(object, "schedule time");
    return {reader.integer("hour"), reader.integer("minute")};
}

}  // namespace korvessa
