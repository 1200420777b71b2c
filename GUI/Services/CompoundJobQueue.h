#pragma once

#include "Foundation/UserDefaults.h"
#include "Jobs/CompoundJob.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace korvessa::gui {

// The desktop application's holder of multi-step jobs. Every job runs through the queue
// manager's queues, so nothing is ever added here: the lists stay empty for the life of the
// application. Its one task is to drop the history that earlier releases kept for it.
class CompoundJobQueue : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t maxCompletedJobs = 20;
    static constexpr std::string_view kLegacyHistoryKey = "CompoundJobQueue.completedJobHistory";

    explicit CompoundJobQueue(QObject* parent = nullptr);

    [[nodiscard]] const std::shared_ptr<CompoundJob>& currentJob() const noexcept { return currentJob_; }
    [[nodiscard]] const std::vector<std::shared_ptr<CompoundJob>>& completedJobs() const noexcept {
        return completedJobs_;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<CompoundJob>>& pendingJobs() const noexcept { return pendingJobs_; }

    // Removes the legacy history when it holds a stored list or object, unread; a value of
    // another kind is not the history and stays. A failed write is logged.
    static void removeLegacyHistory(UserDefaults& defaults = UserDefaults::standard());

private:
    std::shared_ptr<CompoundJob> currentJob_;
    std::vector<std::shared_ptr<CompoundJob>> completedJobs_;
    std::vector<std::shared_ptr<CompoundJob>> pendingJobs_;
};

}  // namespace korvessa::gui
