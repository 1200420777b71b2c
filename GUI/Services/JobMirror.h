#pragma once

#include "Jobs/Job.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace korvessa::gui {

// What changed of a job since the last update: the members that changed, with their values,
// and the log lines appended.
struct JobUpdate {
    std::optional<LibraryJobConfiguration> configuration;
    std::optional<JobState> state;
    std::optional<JobProgress> progress;
    bool resultChanged = false;
    std::optional<JobResult> result;  // the new result when resultChanged
    std::vector<JobLogEntry> newLogs;

    // Brings `target` up to date. A cancelled target stays cancelled: the user's cancel wins.
    void apply(Job& target) const;
};

// Follows a job that works on another thread and hands each change to `send`, on that
// thread, as a JobUpdate the job's twin on the GUI thread takes over. A job tells of a change
// before it makes it, so each update carries the changes up to the one being made; finish()
// carries the rest once the work has ended. Log lines are only ever appended to a job.
class JobMirror {
public:
    using Send = std::function<void(JobUpdate)>;

    JobMirror(Job& job, Send send);
    JobMirror(const JobMirror&) = delete;
    JobMirror& operator=(const JobMirror&) = delete;
    JobMirror(JobMirror&&) = delete;
    JobMirror& operator=(JobMirror&&) = delete;
    ~JobMirror() = default;

    // Every change not sent yet; stops following the job.
    [[nodiscard]] JobUpdate finish();

private:
    void changing(Job::Change change);
    [[nodiscard]] JobUpdate collect();

    Job& job_;
    Send send_;
    std::set<Job::Change> changed_;
    std::size_t sentLogs_ = 0;
    Job::Observation observation_;
};

}  // namespace korvessa::gui
