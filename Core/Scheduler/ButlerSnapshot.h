#pragma once

#include "Foundation/AppConfiguration.h"
#include "Foundation/Date.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace korvessa {

// A saved copy of a media server's own maintenance settings, so that they can be put back
// after the scheduler has taken the tasks over. One file per server.
struct ButlerSnapshot {
    Date capturedAt;
    std::string serverId;  // machine identifier
    std::int64_t startHour = 0;
    std::int64_t endHour = 0;
    std::map<std::string, bool> taskPreferences;  // task name to switched on

    bool operator==(const ButlerSnapshot&) const = default;

    // "tempiro/butler-snapshots/<serverId>.butler-snapshot.json" under the application-support
    // folder. The server id comes from the server, so it must be a plain name; any other
    // throws UnsafeNameError and no file is touched.
    [[nodiscard]] static std::filesystem::path fileURL(
        const std::string& serverId,
        const std::filesystem::path& applicationSupport = AppConfiguration::applicationSupportURL());

    // Writes the snapshot atomically, replacing an earlier one of the same server. Throws
    // UnsafeNameError or std::filesystem::filesystem_error.
    void save(const std::filesystem::path& applicationSupport = AppConfiguration::applicationSupportURL()) const;

    // Throws UnsafeNameError, std::filesystem::filesystem_error (also when there is no
    // snapshot) or RecordDecodingError.
    [[nodiscard]] static ButlerSnapshot load(
        const std::string& serverId,
        const std::filesystem::path& applicationSupport = AppConfiguration::applicationSupportURL());

    // Throws UnsafeNameError or std::filesystem::filesystem_error, also when there is no snapshot.
    static void remove(const std::string& serverId,
                       const std::filesystem::path& applicationSupport = AppConfiguration::applicationSupportURL());

    // All five keys, required; the date as ISO-8601 text.
    [[nodiscard]] nlohmann::json toJSON() const;
    [[nodiscard]] static ButlerSnapshot fromJSON(const nlohmann::json& object);
};

}  // namespace korvessa
