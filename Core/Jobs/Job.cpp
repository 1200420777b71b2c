/*
 * Implements a job's changes, each notifying observers of its kind before storing the new value.
 * An observer reading the job during the call therefore still sees the old value. cancel and
 * complete together let a cancelled job receive its result while keeping its cancelled state.
 */
#include "Jobs/Job.h"

#include <chrono>

namespace korvessa {

// Delegates with a random identity and the current time.
Job::Job(JobType type, LibraryJobConfiguration configuration)
    : Job(UUID::random(), type, std::chrono::system_clock::now(), std::move(configuration)) {}

Job::Job(UUID id, JobType type, Date createdAt, LibraryJobConfiguration configuration)
    : id_(id), type_(type), createdAt_(createdAt), configuration_(std::move(configuration)) {}

void Job::setConfiguration(LibraryJobConfiguration configuration) {
    notifier_.notify(Change::configuration);
    configuration_ = std::move(configuration);
}

void Job::setState(JobState state) {
    notifier_.notify(Change::state);
    state_ = state;
}

void Job::setProgress(JobProgress progress) {
    notifier_.notify(Change::progress);
    progress_ = std::move(progress);
}

void Job::updateProgress(const std::function<void(JobProgress&)>& change) {
    notifier_.notify(Change::progress);
    change(progress_);
}

void Job::setResult(std::optional<JobResult> result) {
    notifier_.notify(Change::result);
    result_ = std::move(result);
}

void Job::log(JobLogEntry::Level level, std::string message, std::optional<std::string> item,
              std::optional<std::string> library) {
    appendLog(JobLogEntry::make(level, std::move(message), std::move(item), std::move(library)));
}

void Job::appendLog(JobLogEntry entry) {
    notifier_.notify(Change::logs);
    logs_.push_back(std::move(entry));
}

void Job::setLogs(std::vector<JobLogEntry> logs) {
    notifier_.notify(Change::logs);
    logs_ = std::move(logs);
}

void Job::setExternalCancellationCheck(std::function<bool()> check) {
    externalCancellationCheck_ = std::move(check);
}

void Job::setQueueName(std::optional<std::string> name) {
    queueName_ = std::move(name);
}

void Job::cancel() {
    // A job whose state isFinished accepts gets no token signal, no state change and no log line.
    if (isFinished(state_)) return;
    // The token is signalled before the state change, so observers of the state already find it
    // cancelled.
    cancellation_.cancel();
    setState(JobState::cancelled);
    log(JobLogEntry::Level::info, "Job cancelled by user");
}

void Job::complete(JobResult result) {
    // Success is read before the result is moved away.
    const bool succeeded = result.success;
    setResult(std::move(result));
    // complete does not check isFinished, so completing a completed job again takes the state of
    // the new result.
    if (state_ == JobState::cancelled) return;
    setState(succeeded ? JobState::completed : JobState::failed);
}

std::string Job::displayName() const {
    std::string title(korvessa::displayName(type_));
    // allLibraries wins over the selected ids. Exactly one id gives the bare title, and zero ids
    // give "<title> (0 libraries)".
    if (configuration_.allLibraries) return title + " (All Libraries)";
    const std::size_t count = configuration_.selectedLibraryIds.size();
    if (count == 1) return title;
    return title + " (" + std::to_string(count) + " libraries)";
}

Job::Observation Job::observe(std::function<void(Change)> observer) {
    return notifier_.observe(std::move(observer));
}

}  // namespace korvessa
