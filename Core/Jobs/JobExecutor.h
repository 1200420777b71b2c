#pragma once

#include "Foundation/AppConfiguration.h"
#include "Foundation/HttpTransport.h"
#include "Foundation/KorvessaError.h"
#include "Jobs/Job.h"
#include "Jobs/JobExecutorContext.h"
#include "Jobs/JobMethodTable.h"
#include "Jobs/JobType.h"
#include "PlexAPI/Client.h"
#include "PlexAPI/PlexResource.h"
#include "Scheduler/NewsItem.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// How an executor reaches its job methods and the media servers.
struct JobExecutorOptions {
    // Null: JobMethodTable::standard().
    const JobMethodTable* methods = nullptr;
    PlexAPI::ClientSettings clientSettings;
    // Null: the client's shared transport.
    std::shared_ptr<HttpTransport> transport;
    // Pending news items are written in one transaction once this many wait.
    std::size_t newsItemFlushThreshold = 100;
};

// Runs one job from start to end, the same way in both programs: sets up the media-server
// client and the server, splits a snapshot job into its scopes, hands each scope to the job
// method of its type and writes the news the job produced.
//
// Synchronous: execute() returns when the job has ended and runs on the caller's thread,
// which owns the job for that time. One executor serves one run.
class JobExecutor {
public:
    class ExecutorError : public KorvessaError {
    public:
        enum class Case { notImplemented, apiError, configurationError, noLibraries };

        [[nodiscard]] static ExecutorError notImplemented(JobType type);
        [[nodiscard]] static ExecutorError apiError(const std::string& message);
        [[nodiscard]] static ExecutorError configurationError(const std::string& message);
        [[nodiscard]] static ExecutorError noLibraries();

        [[nodiscard]] Case errorCase() const noexcept { return case_; }

    private:
        ExecutorError(Case errorCase, std::string message);

        Case case_;
    };

    using Options = JobExecutorOptions;

    // `job` and `context` must outlive the executor.
    JobExecutor(Job& job, const JobExecutorContext& context, Options options = {});
    JobExecutor(const JobExecutor&) = delete;
    JobExecutor& operator=(const JobExecutor&) = delete;
    JobExecutor(JobExecutor&&) = delete;
    JobExecutor& operator=(JobExecutor&&) = delete;
    ~JobExecutor() = default;

    // Sets up, then dispatches each scope; between scopes of a job of several it checks for
    // cancellation and logs "--- Scope i/n: <title> ---". A job of several scopes ends with
    // one result over all of them, failed when any scope failed. Throws the first error of
    // set-up (ExecutorError, PlexAPI::APIError, ServerSelector::SelectionError), of a job
    // method, or JobCancelledError; the news handed in before it is written all the same,
    // the completion news only after a run that returned.
    void execute();

    // ---- For the job methods

    [[nodiscard]] Job& job() noexcept { return job_; }
    // Present once set-up has succeeded.
    [[nodiscard]] const std::optional<PlexAPI::Client>& api() const noexcept { return api_; }
    [[nodiscard]] const std::optional<AppConfiguration>& config() const noexcept { return config_; }
    [[nodiscard]] const std::optional<PlexAPI::PlexResource>& server() const noexcept { return server_; }

    // Throws JobCancelledError when the job's token was cancelled, its state is cancelled, or
    // its external cancellation check says so (which also sets the state to cancelled).
    void checkCancellation();

    // Queues news items for the store when the job's configuration asks for news and the host
    // has a store; writes them once the threshold is reached. Never fails.
    void enqueueNewsItems(std::vector<NewsItem> items);
    // Writes the items at once, in one transaction, whatever the configuration says; a failed
    // write is logged and the items are lost. Never fails.
    void writeNewsItems(const std::vector<NewsItem>& items) noexcept;

    // The server whose snapshots the job reads: the configured source server, else the chosen
    // one; empty without either. An empty source machine identifier counts as none; an empty
    // source server name does not.
    [[nodiscard]] std::string sourceMachineIdentifier() const;
    [[nodiscard]] std::string sourceServerName() const;

private:
    void prepareServerContext();
    void runScopes(const std::vector<JobType>& scopes);
    void dispatch(JobType type);
    void flushNewsItems() noexcept;
    void postCompletionNews() noexcept;

    Job& job_;
    const JobExecutorContext& context_;
    Options options_;
    std::optional<PlexAPI::Client> api_;
    std::optional<AppConfiguration> config_;
    std::optional<PlexAPI::PlexResource> server_;
    std::vector<NewsItem> pendingNewsItems_;
};

}  // namespace korvessa
