/*
 * Builds an export's environment from a running executor and offers small helpers over it. of()
 * checks the executor's API client, server and configuration once and binds references to them, so
 * the helpers use them without further checks.
 */
#include "Jobs/Export/ExportEnvironment.h"

#include "Jobs/JobExecutor.h"

namespace korvessa {

ExportEnvironment ExportEnvironment::of(JobExecutor& executor) {
    if (!executor.api() || !executor.server() || !executor.config()) {
        throw JobExecutor::ExecutorError::configurationError("Not properly initialized");
    }
    // Both callbacks capture the executor by reference, so it must outlive the environment; they
    // forward to its cancellation check and its news queue.
    return ExportEnvironment{*executor.api(),
                             *executor.server(),
                             *executor.config(),
                             executor.job(),
                             [&executor] { executor.checkCancellation(); },
                             [&executor](std::vector<NewsItem> items) { executor.enqueueNewsItems(std::move(items)); }};
}

std::string ExportEnvironment::localPath(const std::string& serverPath) const {
    return configuration.localPath(serverPath, std::nullopt);
}

void ExportEnvironment::log(JobLogEntry::Level level, std::string message, const std::string& item) const {
    job.log(level, std::move(message), item);
}

SidecarDiffReporter::DiffContext ExportEnvironment::diffContext(std::string source,
                                                                std::optional<std::string> parentContext,
                                                                std::optional<std::string> editionTitle) const {
    SidecarDiffReporter::DiffContext context;
    context.serverId = server.clientIdentifier;
    context.serverName = server.name;
    // Read from the job's configuration at each call rather than kept in the environment.
    context.libraryName = job.configuration().libraryName;
    context.source = std::move(source);
    context.parentContext = std::move(parentContext);
    context.editionTitle = std::move(editionTitle);
    return context;
}

}  // namespace korvessa
