#pragma once

#include "Foundation/Date.h"
#include "Scheduler/ButlerIntegrationLevel.h"
#include "Scheduler/JSONDateForm.h"
#include "Scheduler/ScheduleTime.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace korvessa {

// One media server's settings for cooperating with its maintenance tasks.
struct ButlerConfig {
    std::string serverId;  // machine identifier
    ButlerIntegrationLevel integrationLevel = ButlerIntegrationLevel::off;
    std::optional<ScheduleTime> maintenanceStart;
    std::optional<ScheduleTime> maintenanceEnd;
    std::optional<Date> lastSyncedAt;  // last synchronisation with the server

    bool operator==(const ButlerConfig&) const = default;

    // "serverId" and "integrationLevel" required, the others left out when absent. Decoding
    // throws RecordDecodingError.
    [[nodiscard]] nlohmann::json toJSON(JSONDateForm dates) const;
    [[nodiscard]] static ButlerConfig fromJSON(const nlohmann::json& object, JSONDateForm dates);
};

}  // namespace korvessa
