/*
 * Decodes the butler status answer from the outside in. The response requires its ButlerTasks
 * object, which may hold a ButlerTask list, and each entry of that list is decoded as a task
 * status.
 */
#include "PlexAPI/ButlerStatusResponse.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

ButlerTaskStatus ButlerTaskStatus::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    ButlerTaskStatus task;
    task.name = required<std::string>(value, "name");
    task.interval = optional<int64_t>(value, "interval");
    // The lenient reads leave enabled and scheduleRandomized absent rather than failing on a value
    // of an unexpected type.
    task.enabled = lenientFlag(value, "enabled");
    task.scheduleRandomized = lenientFlag(value, "scheduleRandomized");
    return task;
}

ButlerStatusResponse::ButlerTasksContainer ButlerStatusResponse::ButlerTasksContainer::fromJSON(
    const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.butlerTask = optional<std::vector<ButlerTaskStatus>>(value, "ButlerTask")};
}

ButlerStatusResponse ButlerStatusResponse::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.butlerTasks = required<ButlerTasksContainer>(value, "ButlerTasks")};
}

}  // namespace korvessa::PlexAPI
