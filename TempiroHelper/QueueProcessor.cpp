/*
 * Carries one scheduled job through a run. QueueProcessor::run checks that the queue has no active
 * run, records a running JobRun, expands the job into steps and runs each through runStep. runStep
 * builds a fresh Job and JobExecutor for each attempt and retries once after a network error. Step
 * logs and counts are folded into the JobRun, and then the schedule, the run record, the last-run
 * time and the runtime are each written as a separate attempt. The queue's stored state is checked
 * before each step and polled from inside each job, so stopping the queue cancels the work.
 */
#include "QueueProcessor.h"

#include "Foundation/HttpTransport.h"
#include "Jobs/JobExecutor.h"
#include "Jobs/JobScopes.h"
#include "PlexAPI/APIError.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace korvessa::helper {

namespace {

Date now() {
    return std::chrono::system_clock::now();
}

std::string messageOf(const std::exception_ptr& error) {
    try {
        // The error is rethrown only to read its message, and anything not derived from
        // std::exception gives a fixed text.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "unknown error";
    }
}

// The shortest text that reads back as the same number, always with a fraction: "12.5", "3.0".
std::string secondsText(double seconds) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds);
    std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
    // to_chars prints 3.0 as "3", so ".0" is appended unless a point or an exponent is already
    // there, while 12.5 stays "12.5".
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// "2026-01-05 09:30:00 +0000".
std::string logTime(Date date) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm parts{};
    // The time is broken down in UTC, which is why the zone is written as a fixed +0000.
    gmtime_r(&seconds, &parts);
    std::array<char, 40> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), "%Y-%m-%d %H:%M:%S +0000", &parts);
    return {buffer.data(), length};
}

JobResult failureResult(const std::string& description, const std::string& jobName, Date startTime) {
    JobResult result;
    result.success = false;
    result.summary = "Scheduled job failed: " + description;
    result.errorCount = 1;
    result.startTime = startTime;
    result.endTime = now();
    // The single error entry carries the scheduled job's name rather than the step label, and it
    // has a timestamp of its own.
    result.errors.push_back({jobName, description, now()});
    return result;
}

}  // namespace

bool isNetworkError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PlexAPI::APIError& apiError) {
        // Any other APIError case, like a cancelled TransportError below, falls through to the
        // message test.
        if (apiError.errorCase() == PlexAPI::APIError::Case::networkError) return true;
    } catch (const TransportError& transportError) {
        if (transportError.errorCase() != TransportError::Case::cancelled) return true;
    } catch (...) {
    }
    const std::string message = messageOf(error);
    // The test is a case-sensitive substring match: "Network unreachable" does not match, but "no
    // network" does.
    return message.find("offline") != std::string::npos || message.find("network") != std::string::npos;
}

QueueProcessor::QueueProcessor(TempiroStore& store, ScheduledJob job, const AgentSettings& settings, HelperLog& log)
    : store_(store), job_(std::move(job)), settings_(settings), log_(log) {}

void QueueProcessor::log(const std::string& message) {
    log_("  [" + job_.queueId + "] " + message);
}

QueueOutcome QueueProcessor::run() {
    log_("Processing queue " + job_.queueId + ": " + job_.name);
    JobRun run = JobRun::fromScheduledJob(job_);
    try {
        const std::size_t active = store_.activeRuns(job_.queueId, TempiroStore::RunLogs::omitted).size();
        // An active run already recorded for the queue means it is busy, so nothing is written and
        // the outcome is skipped.
        if (active > 0) {
            log("Skipping \u2014 queue has " + std::to_string(active) + " active run(s)");
            return QueueOutcome::skipped;
        }
        run.state = JobRunState::running;
        run.startedAt = now();
        // Any store error up to this point ends the queue as failed before the job's schedule is
        // touched.
        store_.insertJobRun(run);
    } catch (const std::exception& error) {
        log(std::string("ERROR: ") + error.what());
        return QueueOutcome::failed;
    }
    log("Created JobRun " + run.id + ", executing...");

    const std::vector<JobType> steps = resolveScopes(job_.jobType, job_.configuration.snapshotScope);
    // One context, and so one read of the configuration, serves every step and every retry of this
    // run.
    const HelperContext context(store_);
    const std::optional<AppConfiguration> configuration = context.configuration();
    log("Config loaded: server=" + context.currentServerName().value_or("nil") +
        ", hasToken=" + (configuration && configuration->plexToken ? "true" : "false"));
    std::string stepList;
    for (const JobType step : steps) stepList += (stepList.empty() ? "\"" : ", \"") + std::string(toRaw(step)) + "\"";
    log("Executing " + std::to_string(steps.size()) + " scope(s): [" + stepList + "]");

    // Each step runs as a job of its own type alone.
    LibraryJobConfiguration stepConfiguration = job_.configuration;
    stepConfiguration.snapshotScope.reset();
    JobRunState finalState = JobRunState::completed;
    std::unique_ptr<Job> lastStep;
    // A failed step marks the run failed, but the later steps still run, and a later success does
    // not undo it. A cancelled step or a stopped queue ends the loop as cancelled. For example,
    // steps that end completed, failed and completed leave the run failed.
    for (std::size_t index = 0; index < steps.size(); ++index) {
        if (isQueueStopped()) {
            log("Queue stopped \u2014 cancelling remaining steps");
            finalState = JobRunState::cancelled;
            break;
        }
        const std::string number = std::to_string(index + 1);
        log("Step " + number + "/" + std::to_string(steps.size()) + ": " + std::string(toRaw(steps[index])));
        // The run's start time, set above, is what a failed step's result reports as its start.
        lastStep = runStep(steps[index], stepConfiguration, context, "Step " + number, run.startedAt.value_or(now()));
        for (const JobLogEntry& line : lastStep->logs()) {
            run.logs.push_back({line.timestamp, std::string(toRaw(line.level)), line.message, line.item, line.library});
        }
        if (const std::optional<JobResult>& result = lastStep->result()) {
            run.totalProcessed += result->totalProcessed;
            run.successCount += result->successCount;
            run.errorCount += result->errorCount;
        }
        if (lastStep->state() == JobState::cancelled) {
            finalState = JobRunState::cancelled;
            break;
        }
        if (lastStep->state() != JobState::completed) finalState = JobRunState::failed;
    }

    const Date end = now();
    run.state = finalState;
    run.completedAt = end;
    run.durationSecs = std::chrono::duration<double>(end - run.startedAt.value_or(end)).count();
    // The summary comes from the last executed step alone, while the counts above add up across
    // all steps.
    if (lastStep && lastStep->result()) run.resultSummary = lastStep->result()->summary;

    // The schedule moves on first: whatever of the bookkeeping below fails, the job does not
    // run a second time (a one-time job least of all).
    QueueOutcome outcome = QueueOutcome::processed;
    // Each bookkeeping step is tried on its own. A failure is logged and turns the outcome to
    // failed, and the next step still runs.
    const auto attempt = [&](const auto& step) {
        try {
            step();
        } catch (const std::exception& error) {
            log(std::string("ERROR: ") + error.what());
            outcome = QueueOutcome::failed;
        }
    };
    attempt([&] { recordNextRun(finalState); });
    attempt([&] {
        store_.updateJobRun(run);
        log("Run updated: state=" + std::string(toRaw(run.state)) + ", duration=" + secondsText(*run.durationSecs) +
            "s");
    });
    attempt([&] { store_.markLastRun(job_.id, end); });
    if (job_.serverId) {
        // The runtime is recorded only for a job tied to a server.
        attempt([&] { store_.recordRuntime(std::string(toRaw(job_.jobType)), *job_.serverId, *run.durationSecs); });
    }
    return outcome;
}

void QueueProcessor::recordNextRun(JobRunState finalState) {
    // The next date is reckoned from the current time, after the run has ended, not from the time
    // the job was due.
    if (const std::optional<Date> next = job_.schedule.nextRunDate(now())) {
        store_.setNextRun(job_.id, next);
        log("Next run at: " + logTime(*next));
    } else if (finalState == JobRunState::completed &&
               (job_.schedule.type == ScheduleType::now || job_.schedule.type == ScheduleType::once)) {
        // Only a completed one-time job is deleted. A failed or cancelled one keeps its row, with
        // no next run, through the branch below.
        store_.db().run("DELETE FROM scheduled_jobs WHERE id = ?", {job_.id});
        log("One-time job completed, removed from schedules");
    } else {
        store_.setNextRun(job_.id, std::nullopt);
        log("No next run (schedule exhausted)");
    }
}

std::unique_ptr<Job> QueueProcessor::runStep(JobType type, const LibraryJobConfiguration& configuration,
                                             const HelperContext& context, const std::string& label, Date startTime) {
    // A step gets at most two attempts: the flag is true only on the first, and only a network
    // error on that attempt loops back.
    for (bool firstAttempt = true;; firstAttempt = false) {
        // A new Job is built for each attempt, so a retry starts without the failed attempt's
        // state or logs.
        auto job = std::make_unique<Job>(type, configuration);
        // The job polls the queue's stored state, so stopping the queue cancels a step that is
        // already under way.
        job->setExternalCancellationCheck([this] { return isQueueStopped(); });
        job->setState(JobState::running);
        std::exception_ptr failure;
        try {
            JobExecutor executor(*job, context, settings_.executorOptions);
            executor.execute();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            log(label + (firstAttempt ? " completed: state=" : " completed on retry: state=") +
                std::string(toRaw(job->state())));
            return job;
        }
        const std::string description = messageOf(failure);
        std::string line = label;
        if (firstAttempt && isNetworkError(failure)) {
            // The log shows whole seconds, so a 2.5 s delay is logged as "2s" but slept in full.
            const auto delay = std::chrono::duration_cast<std::chrono::seconds>(settings_.retryDelay);
            line.append(" hit network error, retrying in ").append(std::to_string(delay.count())).append("s: ");
            log(line.append(description));
            std::this_thread::sleep_for(settings_.retryDelay);
            continue;
        }
        log(line.append(" failed: ").append(description));
        // The error becomes a failed result on the job instead of propagating, so run() folds it
        // in like any other step.
        job->complete(failureResult(description, job_.name, startTime));
        return job;
    }
}

bool QueueProcessor::isQueueStopped() const {
    try {
        return store_.queueState(job_.queueId) == QueueState::stopped;
    } catch (const std::exception&) {
        return false;  // an unreadable state does not stop a job
    }
}

}  // namespace korvessa::helper
