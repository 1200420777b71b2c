#pragma once

#include "Jobs/JobExecutorContext.h"

#include <optional>
#include <string>

namespace korvessa::helper {

// The agent as the job executor's host: the configuration file as it read when the context
// was made, its default server and the agent's store. Made afresh for every processed
// queue, so an edit of "config.json" counts from the next queue on.
class HelperContext final : public JobExecutorContext {
public:
    // Loads "config.json" (the token from the secret store); a file that cannot be loaded
    // leaves the configuration absent, for the executor's set-up to report.
    explicit HelperContext(TempiroStore& store);

    [[nodiscard]] std::optional<AppConfiguration> configuration() const override { return configuration_; }
    [[nodiscard]] std::optional<std::string> currentServerName() const override { return currentServerName_; }
    [[nodiscard]] TempiroStore* tempiroStore() const override { return &store_; }

private:
    std::optional<AppConfiguration> configuration_;
    std::optional<std::string> currentServerName_;
    TempiroStore& store_;
};

}  // namespace korvessa::helper
