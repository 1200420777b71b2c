#pragma once

#include "AgentSettings.h"
#include "HelperContext.h"
#include "HelperLog.h"
#include "Jobs/Job.h"
#include "Scheduler/ScheduledJob.h"
#include "Scheduler/TempiroStore.h"

#include <exception>
#include <memory>
#include <string>

namespace korvessa::helper {

// How the work of one queue ended.
enum class QueueOutcome {
    processed,  // the job ran and its schedule moved on
    skipped,    // the queue had an active run; nothing was written
    failed,     // a store step failed; the error is logged
};

// Runs one due scheduled job in its queue, on the calling thread: records a run, runs each
// step as its own job through the job executor (one retry after a network error, stopping
// when the queue is stopped), then records the outcome and the job's next run.
class QueueProcessor {
public:
    QueueProcessor(TempiroStore& store, ScheduledJob job, const AgentSettings& settings, HelperLog& log);

    [[nodiscard]] QueueOutcome run();

private:
    // Never throws: an error of the executor becomes the retry or a failed job.
    [[nodiscard]] std::unique_ptr<Job> runStep(JobType type, const LibraryJobConfiguration& configuration,
                                               const HelperContext& context, const std::string& label, Date startTime);
    [[nodiscard]] bool isQueueStopped() const;
    // Moves the job's schedule on: the next run time, or the end of a finished one-time job.
    void recordNextRun(JobRunState finalState);
    void log(const std::string& message);

    TempiroStore& store_;
    const ScheduledJob job_;
    const AgentSettings& settings_;
    HelperLog& log_;
};

// Whether an error came from the network, which deserves one more try: a transfer that got
// no answer, or a message that speaks of being offline or of the network.
[[nodiscard]] bool isNetworkError(const std::exception_ptr& error);

}  // namespace korvessa::helper
