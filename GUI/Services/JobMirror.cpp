/*
 * Carries the changes of a worker-thread job to its GUI-thread copy. The mirror records the kind
 * of each change as it is announced and, at the next announcement or at finish(), reads the
 * current values of the recorded kinds into a JobUpdate. apply() then writes only the values that
 * differ from the target's.
 */
#include "Services/JobMirror.h"

namespace korvessa::gui {

void JobUpdate::apply(Job& target) const {
    if (configuration && *configuration != target.configuration()) target.setConfiguration(*configuration);
    if (progress && *progress != target.progress()) target.setProgress(*progress);
    for (const JobLogEntry& line : newLogs) target.appendLog(line);
    if (resultChanged && result != target.result()) target.setResult(result);
    // The state is skipped once the target is cancelled, so a late running or completed state from
    // the worker cannot undo a cancel made on the GUI thread.
    if (state && *state != target.state() && target.state() != JobState::cancelled) target.setState(*state);
}

JobMirror::JobMirror(Job& job, Send send)
    : job_(job), send_(std::move(send)), observation_(job.observe([this](Job::Change change) { changing(change); })) {}

void JobMirror::changing(Job::Change change) {
    // The changes recorded earlier have been made by now, so their values can be read; the one
    // being announced waits for the next call or for finish().
    if (!changed_.empty()) send_(collect());
    changed_.insert(change);
}

JobUpdate JobMirror::collect() {
    JobUpdate update;
    for (const Job::Change change : changed_) {
        switch (change) {
            case Job::Change::configuration: update.configuration = job_.configuration(); break;
            case Job::Change::state: update.state = job_.state(); break;
            case Job::Change::progress: update.progress = job_.progress(); break;
            case Job::Change::result:
                update.resultChanged = true;
                update.result = job_.result();
                break;
            case Job::Change::logs:
                // Sends only the lines past sentLogs_, which relies on logs being appended and
                // never removed or reordered.
                update.newLogs.assign(job_.logs().begin() + static_cast<std::ptrdiff_t>(sentLogs_), job_.logs().end());
                sentLogs_ = job_.logs().size();
                break;
        }
    }
    changed_.clear();
    return update;
}

JobUpdate JobMirror::finish() {
    // Observation stops first, so no further change notice can arrive while the last update is
    // collected.
    observation_.cancel();
    return collect();
}

}  // namespace korvessa::gui
