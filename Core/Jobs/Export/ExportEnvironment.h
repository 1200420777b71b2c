#pragma once

#include "Foundation/AppConfiguration.h"
#include "Jobs/Job.h"
#include "Jobs/JobLogEntry.h"
#include "PlexAPI/Client.h"
#include "PlexAPI/PlexResource.h"
#include "Scheduler/NewsItem.h"
#include "Sidecars/SidecarDiffReporter.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

class JobExecutor;

// What every export works with: the server and its client, the configuration that maps its
// paths, the running job (its log and its live configuration), and the executor's
// cancellation check and news queue. The referenced objects outlive the export.
struct ExportEnvironment {
    const PlexAPI::Client& client;
    const PlexAPI::PlexResource& server;
    const AppConfiguration& configuration;
    Job& job;
    std::function<void()> checkCancellation;
    std::function<void(std::vector<NewsItem>)> enqueueNews;

    // The environment of an executor whose set-up has succeeded; ExecutorError
    // (configurationError "Not properly initialized") otherwise.
    [[nodiscard]] static ExportEnvironment of(JobExecutor& executor);

    [[nodiscard]] const std::string& serverId() const noexcept { return server.clientIdentifier; }
    // A server path as a local path (never per server name: one mapping serves every server).
    [[nodiscard]] std::string localPath(const std::string& serverPath) const;
    // Export log lines name their item and no library.
    void log(JobLogEntry::Level level, std::string message, const std::string& item) const;
    [[nodiscard]] SidecarDiffReporter::DiffContext diffContext(std::string source,
                                                               std::optional<std::string> parentContext,
                                                               std::optional<std::string> editionTitle) const;
};

}  // namespace korvessa
