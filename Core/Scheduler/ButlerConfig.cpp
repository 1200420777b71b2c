/*
 * Converts one server's butler settings to and from JSON. The integration level is stored as its
 * raw text, and the two times and the sync date are written only when present and read back as
 * absent when their keys are missing.
 */
#include "Scheduler/ButlerConfig.h"

#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace korvessa {

nlohmann::json ButlerConfig::toJSON(JSONDateForm dates) const {
    nlohmann::json object = {{"serverId", serverId}, {"integrationLevel", toRaw(integrationLevel)}};
    if (maintenanceStart) object["maintenanceStart"] = maintenanceStart->toJSON();
    if (maintenanceEnd) object["maintenanceEnd"] = maintenanceEnd->toJSON();
    // The caller chooses the date form, and fromJSON must be given the same form to read the date
    // back.
    if (lastSyncedAt) object["lastSyncedAt"] = encodeJSONDate(*lastSyncedAt, dates);
    return object;
}

ButlerConfig ButlerConfig::fromJSON(const nlohmann::json& object, JSONDateForm dates) {
    const JSONObjectReader reader(object, "butler settings", dates);
    // A missing key gives an absent time; a present value of any kind goes to
    // ScheduleTime::fromJSON, whose own rules decide.
    const auto time = [&](std::string_view key) -> std::optional<ScheduleTime> {
        const nlohmann::json* value = reader.optionalMember(key);
        if (value == nullptr) return std::nullopt;
        return ScheduleTime::fromJSON(*value);
    };
    // The values follow ButlerConfig's member order because aggregate initialization is
    // positional, and a braced list reads them left to right.
    return {reader.text("serverId"), reader.raw<ButlerIntegrationLevel>("integrationLevel"), time("maintenanceStart"),
            time("maintenanceEnd"), reader.optionalDate("lastSyncedAt")};
}

}  // namespace korvessa
