/*
 * Delivers the news of a run to the host's store. Job methods queue items through
 * enqueueNewsItems, which gathers them in pendingNewsItems_ until the threshold is reached.
 * execute then flushes what is left, and postCompletionNews adds one item for a failed run or for
 * a run with warnings. Each write catches and logs its own error, so news never changes a job's
 * outcome.
 */
#include "Jobs/JobExecutor.h"

#include "Foundation/ISO8601.h"
#include "Foundation/Logger.h"
#include "Foundation/UUID.h"
#include "Scheduler/TempiroStore.h"

#include <chrono>
#include <iterator>

namespace korvessa {

void JobExecutor::enqueueNewsItems(std::vector<NewsItem> items) {
    // Items are dropped at once when the job does not ask for news or there is no store, so
    // nothing piles up that could never be written.
    if (items.empty() || !job_.configuration().reportToQuillory || context_.tempiroStore() == nullptr) return;
    pendingNewsItems_.insert(pendingNewsItems_.end(), std::make_move_iterator(items.begin()),
                             std::make_move_iterator(items.end()));
    // With the default threshold of 100, the hundredth queued item writes all 100 together; a
    // threshold of 0 or 1 writes each batch as soon as it arrives.
    if (pendingNewsItems_.size() >= options_.newsItemFlushThreshold) flushNewsItems();
}

void JobExecutor::writeNewsItems(const std::vector<NewsItem>& items) noexcept {
    TempiroStore* store = context_.tempiroStore();
    if (items.empty() || store == nullptr) return;
    try {
        store->withTransaction(items);
    } catch (const std::exception& error) {
        // News never fails a job; the batch is lost and said so.
        Logger::shared().warning(
            "JobExecutor: " + std::to_string(items.size()) + " news item(s) could not be written: " + error.what(),
            LogCategory::general);
    }
}

void JobExecutor::flushNewsItems() noexcept {
    if (pendingNewsItems_.empty() || context_.tempiroStore() == nullptr) return;
    // std::exchange empties the queue before the write, so a failed batch is not retried and later
    // items do not repeat it.
    writeNewsItems(std::exchange(pendingNewsItems_, {}));
}

void JobExecutor::postCompletionNews() noexcept {
    TempiroStore* store = context_.tempiroStore();
    const std::optional<JobResult>& result = job_.result();
    if (store == nullptr || !result) return;
    // A clean success posts nothing; only a failure, or a success with at least one warning, gets
    // an item.
    if (result->success && result->warningCount < 1) return;
    try {
        const Date now = std::chrono::system_clock::now();
        // The first ten characters of the ISO 8601 text are its date part, so the group key
        // gathers the failures, or the warnings, of every job on one day.
        const std::string day = formatISO8601(now).substr(0, 10);
        const std::string title(displayName(job_.type()));

        NewsItem item;
        item.id = UUID::random().text();
        item.createdAt = now;
        item.source = std::string(toRaw(job_.type()));
        NewsItemDetail detail;
        if (!result->success) {
            item.category = NewsCategory::jobFailure;
            item.severity = NewsSeverity::error;
            item.groupKey = "job_failure:" + day;
            item.title = title + " failed \u2014 " + result->summary;
            // Only the first error's message goes into the detail; the title carries the summary.
            if (!result->errors.empty()) detail.errorMessage = result->errors.front().message;
        } else {
            item.category = NewsCategory::jobWarning;
            item.severity = NewsSeverity::warning;
            item.groupKey = "job_warning:" + day;
            item.title = title + " completed with " + std::to_string(result->warningCount) + " warning(s)";
            if (!result->warnings.empty()) detail.errorMessage = result->warnings.front();
        }
        item.detail = detail;
        // Before a server was chosen the item has no server fields.
        if (server_) {
            item.serverId = server_->clientIdentifier;
            item.serverName = server_->name;
        }
        item.libraryName = job_.configuration().libraryName;
        store->insertNewsItem(item);
    } catch (const std::exception& error) {
        Logger::shared().warning(std::string("JobExecutor: the completion news could not be written: ") + error.what(),
                                 LogCategory::general);
    }
}

}  // namespace korvessa
