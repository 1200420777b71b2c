#pragma once

#include "Foundation/AppConfiguration.h"

#include <optional>
#include <string>

namespace korvessa {

class TempiroStore;

// What the job executor reads of the program that runs it: the desktop application or the
// background agent. The executor may read it from the thread it runs on, so a host hands
// over values that stay put for the run.
class JobExecutorContext {
public:
    JobExecutorContext() = default;
    JobExecutorContext(const JobExecutorContext&) = delete;
    JobExecutorContext& operator=(const JobExecutorContext&) = delete;
    JobExecutorContext(JobExecutorContext&&) = delete;
    JobExecutorContext& operator=(JobExecutorContext&&) = delete;
    virtual ~JobExecutorContext() = default;

    // The loaded configuration, its plexToken holding the account token; absent when none is loaded.
    [[nodiscard]] virtual std::optional<AppConfiguration> configuration() const = 0;
    // The server the host works with, for a job whose configuration names none.
    [[nodiscard]] virtual std::optional<std::string> currentServerName() const = 0;
    // Where news items go; null: they are dropped. The store is used from the executor's thread.
    [[nodiscard]] virtual TempiroStore* tempiroStore() const = 0;
};

}  // namespace korvessa
