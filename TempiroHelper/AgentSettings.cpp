/*
 * Builds the agent's settings: the store and lock paths come from their own defaults, and each
 * pacing interval keeps its built-in value unless its environment variable holds a usable number
 * of seconds.
 */
#include "AgentSettings.h"

#include "Foundation/EnvironmentSetting.h"
#include "Jobs/TempiroHelperLock.h"
#include "Scheduler/TempiroStore.h"

#include <charconv>
#include <string>

namespace korvessa::helper {

namespace {

std::chrono::milliseconds secondsSetting(const char* variable, std::chrono::milliseconds fallback) {
    const std::string text = environmentSetting(variable, "");
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Rejected values are an unset or empty variable, text that is not wholly a number (such as
    // "5s"), a negative value, NaN (which fails the >= test) and anything above one day, including
    // infinity.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) ||
        seconds > 86'400) {
        return fallback;
    }
    // Fractions are truncated to whole milliseconds, so "2.5" gives 2500 ms.
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

}  // namespace

AgentSettings AgentSettings::fromEnvironment() {
    AgentSettings settings;
    settings.databaseURL = TempiroStore::defaultDatabaseURL();
    settings.lockFileURL = TempiroHelperLock::defaultURL();
    settings.passInterval = secondsSetting("KORVESSA_AGENT_PASS_INTERVAL", settings.passInterval);
    settings.retryDelay = secondsSetting("KORVESSA_AGENT_RETRY_DELAY", settings.retryDelay);
    return settings;
}

}  // namespace korvessa::helper
