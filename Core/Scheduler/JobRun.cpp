/*
 * Converts between a live Job, its stored JobRun record and that record's JSON. fromJob takes a
 * snapshot of the job, using its result's times and counters when it has a result and its live
 * progress otherwise. toJob rebuilds a shared Job from the record, and toJSON and fromJSON write
 * and read every field in the caller's date form. JobState::queued has no JobRunState of its own,
 * so a queued job that is stored and rebuilt comes back as pending.
 */
#include "Scheduler/JobRun.h"

#include "Foundation/UUID.h"
#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace korvessa {

namespace {

// Both waiting states fold into one stored state; every other state maps one to one.
JobRunState runStateFor(JobState state) {
    switch (state) {
        case JobState::pending:
        case JobState::queued: return JobRunState::pending;
        case JobState::running: return JobRunState::running;
        case JobState::completed: return JobRunState::completed;
        case JobState::failed: return JobRunState::failed;
        case JobState::cancelled: return JobRunState::cancelled;
    }
    return JobRunState::pending;
}

JobState jobStateFor(JobRunState state) {
    switch (state) {
        case JobRunState::pending: return JobState::pending;
        case JobRunState::running: return JobState::running;
        case JobRunState::completed: return JobState::completed;
        case JobRunState::failed: return JobState::failed;
        case JobRunState::cancelled: return JobState::cancelled;
    }
    return JobState::pending;
}

}  // namespace

JobRun JobRun::fromJob(const Job& job, std::string queueId) {
    JobRun run;
    run.id = job.id().text();
    run.queueId = std::move(queueId);
    run.jobType = job.type();
    run.serverId = job.configuration().serverMachineId;
    run.serverName = job.configuration().serverName;
    run.configuration = job.configuration();
    run.state = runStateFor(job.state());
    if (const std::optional<JobResult>& result = job.result()) {
        run.startedAt = result->startTime;
        run.completedAt = result->endTime;
        // Computed as end minus start in seconds, e.g. 10:00:00 to 10:01:30 gives 90.0. It is set
        // only when the job has a result.
        run.durationSecs = std::chrono::duration<double>(result->endTime - result->startTime).count();
        run.resultSummary = result->summary;
        run.totalProcessed = result->totalProcessed;
        run.successCount = result->successCount;
        run.skipCount = result->skippedCount;
        run.warningCount = result->warningCount;
        run.errorCount = result->errorCount;
    } else {
        // Without a result there is no end time, duration or summary. startedAt takes the creation
        // time and the counters come from live progress.
        const JobProgress& progress = job.progress();
        run.startedAt = job.createdAt();
        run.totalProcessed = progress.processedItems;
        run.successCount = progress.successCount;
        run.skipCount = progress.skipCount;
        run.warningCount = progress.warningCount;
        run.errorCount = progress.errorCount;
    }
    run.logs.reserve(job.logs().size());
    for (const JobLogEntry& line : job.logs()) {
        // Levels are stored as raw text; toJob maps them back and turns any unreadable text into
        // info.
        run.logs.push_back({line.timestamp, std::string(toRaw(line.level)), line.message, line.item, line.library});
    }
    run.createdAt = job.createdAt();
    return run;
}

std::shared_ptr<Job> JobRun::toJob() const {
    // When `id` is not UUID text, a random identity is used, so two rebuilds of the same record
    // get different ids.
    auto job = std::make_shared<Job>(UUID::parse(id).value_or(UUID::random()), jobType, createdAt, configuration);
    job->setState(jobStateFor(state));

    std::vector<JobLogEntry> lines;
    lines.reserve(logs.size());
    for (const SerializedLogEntry& line : logs) {
        // Each rebuilt line gets a new random UUID because the record keeps no line identities.
        lines.push_back({UUID::random(), line.timestamp,
                         fromRaw<JobLogEntry::Level>(line.level).value_or(JobLogEntry::Level::info), line.message,
                         line.item, line.library});
    }
    job->setLogs(std::move(lines));

    // Only a completed or failed run that has a summary gets a result. A cancelled run, or one
    // without a summary, comes back with just its state and logs.
    if (resultSummary && (state == JobRunState::completed || state == JobRunState::failed)) {
        const bool completed = state == JobRunState::completed;
        JobResult result;
        result.success = completed;
        result.summary = *resultSummary;
        result.totalProcessed = totalProcessed;
        result.successCount = successCount;
        // Counters split by outcome. A completed result keeps skips and warnings and reports zero
        // errors, while a failed one keeps errors and zeroes the other two. For example, skip 3,
        // warning 1, error 2 rebuild as 3/1/0 when completed and 0/0/2 when failed.
        result.skippedCount = completed ? skipCount : 0;
        result.warningCount = completed ? warningCount : 0;
        result.errorCount = completed ? 0 : errorCount;
        // Missing times fall back to createdAt, so the result always has both a start and an end.
        result.startTime = startedAt.value_or(createdAt);
        result.endTime = completedAt.value_or(createdAt);
        job->setResult(std::move(result));
    }
    return job;
}

nlohmann::json JobRun::toJSON(JSONDateForm dates) const {
    nlohmann::json lines = nlohmann::json::array();
    for (const SerializedLogEntry& line : logs) lines.push_back(line.toJSON(dates));
    nlohmann::json object = {{"id", id},
                             {"queueId", queueId},
                             {"jobType", toRaw(jobType)},
                             {"configuration", configuration.toJSON()},
                             {"state", toRaw(state)},
                             {"totalProcessed", totalProcessed},
                             {"successCount", successCount},
                             {"skipCount", skipCount},
                             {"warningCount", warningCount},
                             {"errorCount", errorCount},
                             {"logs", std::move(lines)},
                             {"createdAt", encodeJSONDate(createdAt, dates)},
                             {"isCompound", isCompound}};
    if (scheduledJobId) object["scheduledJobId"] = *scheduledJobId;
    if (serverId) object["serverId"] = *serverId;
    if (serverName) object["serverName"] = *serverName;
    if (startedAt) object["startedAt"] = encodeJSONDate(*startedAt, dates);
    if (completedAt) object["completedAt"] = encodeJSONDate(*completedAt, dates);
    if (durationSecs) object["durationSecs"] = *durationSecs;
    if (resultSummary) object["resultSummary"] = *resultSummary;
    if (compoundName) object["compoundName"] = *compoundName;
    return object;
}

JobRun JobRun::fromJSON(const nlohmann::json& object, JSONDateForm dates) {
    const JSONObjectReader reader(object, "job run", dates);
    // The array type is checked here because member only rejects a value that is missing or null.
    const nlohmann::json& lines = reader.member("logs");
    if (!lines.is_array()) reader.fail(RecordDecodingError::Case::wrongType, "logs");
    std::vector<SerializedLogEntry> logs;
    logs.reserve(lines.size());
    for (const nlohmann::json& line : lines) logs.push_back(SerializedLogEntry::fromJSON(line, dates));
    // The braced list fills the fields in declaration order, so it must stay in step with the
    // struct's member order.
    return {reader.text("id"),
            reader.optionalText("scheduledJobId"),
            reader.text("queueId"),
            reader.raw<JobType>("jobType"),
            reader.optionalText("serverId"),
            reader.optionalText("serverName"),
            LibraryJobConfiguration::fromJSON(reader.member("configuration")),
            reader.raw<JobRunState>("state"),
            reader.optionalDate("startedAt"),
            reader.optionalDate("completedAt"),
            reader.optionalReal("durationSecs"),
            reader.optionalText("resultSummary"),
            reader.integer("totalProcessed"),
            reader.integer("successCount"),
            reader.integer("skipCount"),
            reader.integer("warningCount"),
            reader.integer("errorCount"),
            std::move(logs),
            reader.date("createdAt"),
            reader.flag("isCompound"),
            reader.optionalText("compoundName")};
}

}  // namespace korvessa
