/*
 * Runs one job end to end. prepareServerContext loads the configuration, builds the media-server
 * client and picks a server. The job's type and snapshot scope then resolve to one or more scopes,
 * and each scope goes to its method from a JobMethodTable. Job methods call back into the executor
 * for the client, the server, cancellation checks and news. With several scopes, runScopes resets
 * the job between them and completes it once with the result built by combinedResult. Pending news
 * is flushed on every exit; completion news is posted only after a run that returned.
 */
#include "Jobs/JobExecutor.h"

#include "Foundation/ServerSelector.h"
#include "Jobs/JobCancelledError.h"
#include "Jobs/JobScopes.h"

#include <algorithm>
#include <utility>

namespace korvessa {

namespace {

// One result over the scopes of a job, each scope's outcome kept: it failed when any scope
// failed, its counts and messages are the sums, its time spans them all.
JobResult combinedResult(const std::vector<std::pair<JobType, JobResult>>& scopeResults) {
    // The caller passes at least one result. A single result comes back untouched, so its summary
    // gets no scope prefix.
    if (scopeResults.size() == 1) return scopeResults.front().second;
    // The first result is copied only for the fields not rebuilt below. startTime and endTime
    // start from the first scope so min and max can widen them. For example, scopes that processed
    // 10 and 5 items, one of them failed, give totalProcessed 15, success false and the summary
    // "A: …; B: …".
    JobResult combined = scopeResults.front().second;
    combined.success = true;
    combined.summary.clear();
    combined.totalProcessed = combined.successCount = combined.skippedCount = 0;
    combined.warningCount = combined.errorCount = 0;
    combined.errors.clear();
    combined.warnings.clear();
    for (const auto& [type, result] : scopeResults) {
        combined.success = combined.success && result.success;
        if (!combined.summary.empty()) combined.summary += "; ";
        combined.summary += std::string(displayName(type)) + ": " + result.summary;
        combined.totalProcessed += result.totalProcessed;
        combined.successCount += result.successCount;
        combined.skippedCount += result.skippedCount;
        combined.warningCount += result.warningCount;
        combined.errorCount += result.errorCount;
        combined.startTime = std::min(combined.startTime, result.startTime);
        combined.endTime = std::max(combined.endTime, result.endTime);
        combined.errors.insert(combined.errors.end(), result.errors.begin(), result.errors.end());
        combined.warnings.insert(combined.warnings.end(), result.warnings.begin(), result.warnings.end());
    }
    return combined;
}

}  // namespace

// The constructor is private, so these errors come only from the named factories below, each of
// which puts its case's prefix on the message.
JobExecutor::ExecutorError::ExecutorError(Case errorCase, std::string message)
    : KorvessaError(std::move(message)), case_(errorCase) {}

JobExecutor::ExecutorError JobExecutor::ExecutorError::notImplemented(JobType type) {
    return {Case::notImplemented, "Job type '" + std::string(displayName(type)) + "' is not yet implemented"};
}

JobExecutor::ExecutorError JobExecutor::ExecutorError::apiError(const std::string& message) {
    return {Case::apiError, "API error: " + message};
}

JobExecutor::ExecutorError JobExecutor::ExecutorError::configurationError(const std::string& message) {
    return {Case::configurationError, "Configuration error: " + message};
}

JobExecutor::ExecutorError JobExecutor::ExecutorError::noLibraries() {
    return {Case::noLibraries, "No libraries selected for processing"};
}

JobExecutor::JobExecutor(Job& job, const JobExecutorContext& context, Options options)
    : job_(job), context_(context), options_(std::move(options)) {}

// Set-up runs before the scopes are resolved, so a missing configuration, token or server fails
// before any job method runs.
void JobExecutor::execute() {
    try {
        prepareServerContext();
        const std::vector<JobType> scopes = resolveScopes(job_.type(), job_.configuration().snapshotScope);
        // A lone scope goes straight to its method, which completes the job itself; the reset and
        // combining apply only to several scopes.
        if (scopes.size() == 1) {
            dispatch(scopes.front());
        } else {
            runScopes(scopes);
        }
    } catch (...) {
        // Changes already found stay reported, whatever ended the run.
        flushNewsItems();
        // Rethrows the same exception, after the queued news has been written.
        throw;
    }
    // Pending items are written before the completion item is added.
    flushNewsItems();
    postCompletionNews();
}

void JobExecutor::prepareServerContext() {
    std::optional<AppConfiguration> loaded = context_.configuration();
    if (!loaded) throw ExecutorError::configurationError("No configuration loaded");
    config_ = std::move(loaded);
    const std::optional<std::string>& token = config_->plexToken;
    // The token must be present and non-empty before a client is built. config_ is already set
    // when this check throws.
    if (!token || token->empty()) throw ExecutorError::configurationError("No Plex token configured");
    // A transport in the options takes precedence over the client's shared one.
    api_.emplace(*token, options_.transport ? options_.transport : PlexAPI::Client::sharedTransport(),
                 options_.clientSettings);

    const std::vector<PlexAPI::PlexResource> servers = api_->findServers();
    LibraryJobConfiguration configuration = job_.configuration();
    const std::optional<std::string> wanted =
        configuration.serverName ? configuration.serverName : context_.currentServerName();
    server_ = ServerSelector::select(servers, wanted, *config_);

    // Only the missing name and machine id are filled from the chosen server, so a later run of
    // this job asks for the same server. The job is updated only when something changed.
    if (!configuration.serverName) configuration.serverName = server_->name;
    if (!configuration.serverMachineId) configuration.serverMachineId = server_->clientIdentifier;
    if (configuration != job_.configuration()) job_.setConfiguration(std::move(configuration));
    job_.log(JobLogEntry::Level::info, "Using server: " + server_->name);
}

void JobExecutor::runScopes(const std::vector<JobType>& scopes) {
    // Each job method completes the job; between scopes it goes back to the host's state and
    // the results are combined at the end, so an early failure is not hidden by a later success.
    const JobState hostState = job_.state();
    std::vector<std::pair<JobType, JobResult>> results;
    for (std::size_t index = 0; index < scopes.size(); ++index) {
        // Checked before every scope, the first included.
        checkCancellation();
        job_.log(JobLogEntry::Level::info, "--- Scope " + std::to_string(index + 1) + "/" +
                                               std::to_string(scopes.size()) + ": " +
                                               std::string(displayName(scopes[index])) + " ---");
        // The first scope keeps the current state, and a cancelled state is never overwritten.
        if (index > 0 && job_.state() != JobState::cancelled) job_.setState(hostState);
        // A scope whose method leaves no result is then left out of the combination, so it does
        // not repeat the previous scope's result.
        job_.setResult(std::nullopt);
        dispatch(scopes[index]);
        if (job_.result()) results.emplace_back(scopes[index], *job_.result());
    }
    // When no scope left a result, the job is not completed here.
    if (!results.empty()) job_.complete(combinedResult(results));
}

void JobExecutor::dispatch(JobType type) {
    const JobMethodTable& methods = options_.methods ? *options_.methods : JobMethodTable::standard();
    const JobMethodTable::JobMethod* method = methods.find(type);
    // A type absent from the table ends the run with notImplemented.
    if (method == nullptr) throw ExecutorError::notImplemented(type);
    (*method)(*this);
}

void JobExecutor::checkCancellation() {
    // The token or the state alone is enough. The external check is asked only when neither has
    // stopped the run, and only in that case does this method set the state itself.
    if (job_.cancellationToken().isCancelled() || job_.state() == JobState::cancelled) throw JobCancelledError();
    if (const std::function<bool()>& stopRequested = job_.externalCancellationCheck();
        stopRequested && stopRequested()) {
        job_.setState(JobState::cancelled);
        throw JobCancelledError();
    }
}

std::string JobExecutor::sourceMachineIdentifier() const {
    const std::optional<std::string>& source = job_.configuration().fromServerMachineId;
    if (source && !source->empty()) return *source;
    return server_ ? server_->clientIdentifier : std::string();
}

std::string JobExecutor::sourceServerName() const {
    if (const std::optional<std::string>& source = job_.configuration().fromServerName) return *source;
    return server_ ? server_->name : std::string();
}

}  // namespace korvessa
