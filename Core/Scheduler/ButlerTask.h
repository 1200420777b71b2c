#pragma once

#include "Foundation/Date.h"
#include "Scheduler/JSONDateForm.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// One of a media server's maintenance tasks as the scheduler knows it.
struct ButlerTask {
    std::string serverId;  // machine identifier
    std::string taskName;  // the server's own name, e.g. "OptimizeDatabaseTask"
    bool enabled = true;   // switched on on the server
    std::optional<Date> lastRunAt;
    std::optional<double> avgDuration;  // seconds

    bool operator==(const ButlerTask&) const = default;

    // The title of a server's task name ("OptimizeDatabaseTask" is "Optimize Database");
    // a name outside the known ones, matched exactly, is its own title.
    [[nodiscard]] static std::string displayName(std::string_view taskName);

    // "serverId", "taskName", "enabled" required, the others left out when absent. Decoding
    // throws RecordDecodingError.
    [[nodiscard]] nlohmann::json toJSON(JSONDateForm dates) const;
    [[nodiscard]] static ButlerTask fromJSON(const nlohmann::json& object, JSONDateForm dates);
};

}  // namespace korvessa
