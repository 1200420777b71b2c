#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"
#include "Foundation/UUID.h"
#include "Jobs/ChangeNotifier.h"
#include "Jobs/JobLogEntry.h"
#include "Jobs/JobProgress.h"
#include "Jobs/JobResult.h"
#include "Jobs/JobState.h"
#include "Jobs/JobType.h"
#include "Jobs/LibraryJobConfiguration.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

// One unit of work of one job type with one configuration, shared (std::shared_ptr) by the
// screen that shows it, the queue manager and the executor. Observers hear of each change of
// configuration, state, progress, result and logs before the new value is in place.
//
// A Job is not thread-safe: it is used from one thread at a time, and its observers are
// called on the thread that makes the change. Only its cancellation token may be read from
// any thread, so work running elsewhere can stop when the job is cancelled.
class Job {
public:
    enum class Change { configuration, state, progress, result, logs };
    using Observation = ChangeNotifier<Change>::Observation;

    // A new pending job with a fresh identity, created now.
    Job(JobType type, LibraryJobConfiguration configuration);
    // A job rebuilt from a record of it, such as a stored run.
    Job(UUID id, JobType type, Date createdAt, LibraryJobConfiguration configuration);

    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    Job(Job&&) = delete;
    Job& operator=(Job&&) = delete;
    ~Job() = default;

    [[nodiscard]] const UUID& id() const noexcept { return id_; }
    [[nodiscard]] JobType type() const noexcept { return type_; }
    [[nodiscard]] Date createdAt() const noexcept { return createdAt_; }

    [[nodiscard]] const LibraryJobConfiguration& configuration() const noexcept { return configuration_; }
    void setConfiguration(LibraryJobConfiguration configuration);

    [[nodiscard]] JobState state() const noexcept { return state_; }
    void setState(JobState state);

    [[nodiscard]] const JobProgress& progress() const noexcept { return progress_; }
    void setProgress(JobProgress progress);
    // Changes the progress in place, e.g. `job.updateProgress([](auto& p) { p.recordItem(true, false, false); })`.
    void updateProgress(const std::function<void(JobProgress&)>& change);

    [[nodiscard]] const std::optional<JobResult>& result() const noexcept { return result_; }
    void setResult(std::optional<JobResult> result);

    [[nodiscard]] const std::vector<JobLogEntry>& logs() const noexcept { return logs_; }
    // Appends a new line made now; counters of the progress stay as they are.
    void log(JobLogEntry::Level level, std::string message, std::optional<std::string> item = {},
             std::optional<std::string> library = {});
    void appendLog(JobLogEntry entry);
    void setLogs(std::vector<JobLogEntry> logs);

    // Cancelled by cancel(); long operations run for the job take it.
    [[nodiscard]] const CancellationToken& cancellationToken() const noexcept { return cancellation_; }

    // A stop test supplied by whoever runs the job (the agent's "has the queue stopped");
    // true means the job must stop.
    [[nodiscard]] const std::function<bool()>& externalCancellationCheck() const noexcept {
        return externalCancellationCheck_;
    }
    void setExternalCancellationCheck(std::function<bool()> check);

    [[nodiscard]] const std::optional<std::string>& queueName() const noexcept { return queueName_; }
    void setQueueName(std::optional<std::string> name);

    // Cancels a job that has not finished: signals its token, sets the state to cancelled
    // and logs "Job cancelled by user". A finished job is left as it is.
    void cancel();

    // Stores the result and, unless the job was cancelled, settles the state on its success;
    // a later result replaces an earlier one.
    void complete(JobResult result);

    // "<type title>", "<type title> (All Libraries)" or "<type title> (N libraries)".
    [[nodiscard]] std::string displayName() const;

    [[nodiscard]] Observation observe(std::function<void(Change)> observer);

    // Jobs are the same job exactly when their identities are equal.
    [[nodiscard]] bool operator==(const Job& other) const noexcept { return id_ == other.id_; }

private:
    const UUID id_;
    const JobType type_;
    const Date createdAt_;
    LibraryJobConfiguration configuration_;
    JobState state_ = JobState::pending;
    JobProgress progress_;
    std::optional<JobResult> result_;
    std::vector<JobLogEntry> logs_;
    CancellationToken cancellation_;
    std::function<bool()> externalCancellationCheck_;
    std::optional<std::string> queueName_;
    ChangeNotifier<Change> notifier_;
};

}  // namespace korvessa
