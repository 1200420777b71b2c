#pragma once

#include "Jobs/JobExecutor.h"

#include <chrono>
#include <filesystem>

namespace korvessa::helper {

// What one run of the agent works on and how it paces itself.
struct AgentSettings {
    std::filesystem::path databaseURL;
    std::filesystem::path lockFileURL;
    // Between passes over the due jobs.
    std::chrono::milliseconds passInterval{std::chrono::seconds(30)};
    // Before the one retry of a step that met a network error.
    std::chrono::milliseconds retryDelay{std::chrono::seconds(5)};
    JobExecutor::Options executorOptions;

    // The data folder's "tempiro.db" and lock file; the intervals from
    // KORVESSA_AGENT_PASS_INTERVAL and KORVESSA_AGENT_RETRY_DELAY (seconds, fractions allowed)
    // when they hold a number of at least 0, else 30 and 5 seconds.
    [[nodiscard]] static AgentSettings fromEnvironment();
};

}  // namespace korvessa::helper
