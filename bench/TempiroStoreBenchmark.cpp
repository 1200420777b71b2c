// The scheduler store's hot reads: the news screens' filtered list and counters over 200,000
// items, and the recent-runs poll the application makes every 5 seconds, with runs of 10,000
// log lines each.
#include "Foundation/UUID.h"
#include "Scheduler/TempiroStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korvessa::Date;
using korvessa::JobRun;
using korvessa::JobRunState;
using korvessa::NewsCategory;
using korvessa::NewsItem;
using korvessa::NewsSeverity;
using korvessa::TempiroStore;

// The news total is a multiple of the batch size, so insertNews always fills whole batches: 2,000
// batches of 100.
constexpr int kNewsItems = 200'000;
constexpr int kNewsBatch = 100;
constexpr int kRuns = 50;
constexpr int kLogLinesPerRun = 10'000;

// A store in a fresh temporary folder, removed with it.
class ScratchStore {
public:
    // folder_ is declared before store_, so it is initialized first; the folder therefore exists
    // before the store opens its database inside it.
    ScratchStore() : folder_(makeFolder()), store_(std::make_unique<TempiroStore>(folder_ / "tempiro.db")) {}
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;
    ScratchStore(ScratchStore&&) = delete;
    ScratchStore& operator=(ScratchStore&&) = delete;
    ~ScratchStore() {
        // The store is closed before its folder is removed, so the database files are no longer
        // open when they are deleted.
        store_.reset();
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    [[nodiscard]] TempiroStore& store() { return *store_; }

private:
    static fs::path makeFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvessa-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        return pattern;
    }

    fs::path folder_;
    std::unique_ptr<TempiroStore> store_;
};

const Date kStart = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1};

NewsItem newsItem(int index) {
    NewsItem item;
    item.id = korvessa::UUID::random().text();
    // Items are created 37 seconds apart; index 100 is kStart plus 3,700 seconds.
    item.createdAt = kStart + std::chrono::seconds(index * 37);
    if (index % 5 != 0) item.readAt = item.createdAt + std::chrono::hours(1);  // a fifth unread
    // Categories cycle through kAllNewsCategories by index modulo its size, so each category gets
    // an even share of the items.
    item.category = korvessa::kAllNewsCategories[static_cast<std::size_t>(index) % korvessa::kAllNewsCategories.size()];
    item.severity = NewsSeverity::info;
    item.source = "export_library";
    // Each group holds 50 consecutive items: indices 0 to 49 get "run-0", 50 to 99 get "run-1".
    item.groupKey = "run-" + std::to_string(index / 50);
    item.title = "Summary changed on item " + std::to_string(index);
    item.detail = korvessa::NewsItemDetail{"Summary", "Old text", "New text", {}, {}, {}, {}, {}};
    item.itemTitle = "Item " + std::to_string(index);
    // Items cycle over seven servers, so the "machine-3" filter below matches the items where
    // index % 7 == 3.
    item.serverId = "machine-" + std::to_string(index % 7);
    item.serverName = "Server " + std::to_string(index % 7);
    item.libraryName = "Movies";
    return item;
}

void insertNews(TempiroStore& store) {
    for (int start = 0; start < kNewsItems; start += kNewsBatch) {
        std::vector<NewsItem> batch;
        batch.reserve(kNewsBatch);
        for (int i = start; i < start + kNewsBatch; ++i) batch.push_back(newsItem(i));
        // Each batch of 100 is handed to the store in one withTransaction call.
        store.withTransaction(batch);
    }
}

// The function-local statics are created and filled once, on the first call, and are then shared
// by every news benchmark. The filling is therefore outside their timing, and the folder is
// removed only at program exit.
TempiroStore& newsStore() {
    static ScratchStore scratch;
    // The comma expression runs insertNews and then yields true; static initialization guarantees
    // it runs only once.
    static const bool filled = (insertNews(scratch.store()), true);
    (void)filled;
    return scratch.store();
}

void BM_InsertNewsInBatchesOf100(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh store is opened in every iteration, so the timing also covers creating and
        // removing the store and its folder.
        const ScratchStore scratch;
        // The const_cast is needed because scratch is declared const while store() is not a const
        // member.
        insertNews(const_cast<ScratchStore&>(scratch).store());
    }
    state.SetItemsProcessed(state.iterations() * kNewsItems);
}
BENCHMARK(BM_InsertNewsInBatchesOf100)->Unit(benchmark::kMillisecond)->Iterations(1);

// Arguments: unread only, with a category, with a server.
void BM_FetchNewsItems(benchmark::State& state) {
    TempiroStore& store = newsStore();
    const bool unreadOnly = state.range(0) != 0;
    // Each 0/1 argument switches one filter on: unread items only, the userChange category, or the
    // server "machine-3".
    const std::optional<NewsCategory> category =
        state.range(1) != 0 ? std::optional<NewsCategory>(NewsCategory::userChange) : std::nullopt;
    const std::optional<std::string> server =
        state.range(2) != 0 ? std::optional<std::string>("machine-3") : std::nullopt;
    for (auto _ : state) {
        const std::vector<NewsItem> items = store.fetchNewsItems(unreadOnly, category, server, 100);
        // Every filter combination is expected to return at least one item; an empty result marks
        // the run as failed.
        if (items.empty()) state.SkipWithError("no items");
        benchmark::DoNotOptimize(items.data());
    }
}
// ArgsProduct expands the three 0/1 lists into all eight combinations, one benchmark run each.
BENCHMARK(BM_FetchNewsItems)
    ->ArgNames({"unread", "category", "server"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_UnreadNewsCount(benchmark::State& state) {
    TempiroStore& store = newsStore();
    for (auto _ : state) benchmark::DoNotOptimize(store.unreadNewsCount());
}
BENCHMARK(BM_UnreadNewsCount)->Unit(benchmark::kMicrosecond);

void BM_NewsCountsByCategory(benchmark::State& state) {
    TempiroStore& store = newsStore();
    for (auto _ : state) benchmark::DoNotOptimize(store.newsCountsByCategory());
}
BENCHMARK(BM_NewsCountsByCategory)->Unit(benchmark::kMicrosecond);

TempiroStore& runStore() {
    static ScratchStore scratch;
    // The same run-once fill as newsStore, written as an immediately called lambda so the loop can
    // live inside the initializer.
    static const bool filled = [] {
        TempiroStore& store = scratch.store();
        const std::string queueId = store.defaultQueue().id;
        for (int r = 0; r < kRuns; ++r) {
            JobRun run;
            run.id = korvessa::UUID::random().text();
            run.queueId = queueId;
            run.jobType = korvessa::JobType::exportLibrary;
            run.configuration.serverMachineId = "machine-a";
            run.state = JobRunState::completed;
            // Runs are created an hour apart, so every run has a different creation time.
            run.createdAt = kStart + std::chrono::hours(r);
            run.startedAt = run.createdAt;
            run.completedAt = run.createdAt + std::chrono::minutes(30);
            run.logs.reserve(kLogLinesPerRun);
            for (int line = 0; line < kLogLinesPerRun; ++line) {
                run.logs.push_back({run.createdAt + std::chrono::milliseconds(line * 150), "success",
                                    "Exported sidecar for item " + std::to_string(line), "Item " + std::to_string(line),
                                    std::string("Movies")});
            }
            // 50 runs of 10,000 lines each leave 500,000 log lines in the store.
            store.insertJobRun(run);
        }
        return true;
    }();
    (void)filled;
    return scratch.store();
}

// The poll as specified, every run with all its log lines.
void BM_RecentRunsWithLogs(benchmark::State& state) {
    TempiroStore& store = runStore();
    for (auto _ : state) {
        const std::vector<JobRun> runs = store.recentRuns(kRuns, TempiroStore::RunLogs::included);
        if (runs.size() != kRuns) state.SkipWithError("wrong run count");
        benchmark::DoNotOptimize(runs.data());
    }
}
BENCHMARK(BM_RecentRunsWithLogs)->Unit(benchmark::kMillisecond);

// The poll the application makes: the history list, log lines read only when a run is opened.
void BM_RecentRunsWithoutLogs(benchmark::State& state) {
    TempiroStore& store = runStore();
    for (auto _ : state) {
        const std::vector<JobRun> runs = store.recentRuns(kRuns, TempiroStore::RunLogs::omitted);
        if (runs.size() != kRuns) state.SkipWithError("wrong run count");
        benchmark::DoNotOptimize(runs.data());
    }
}
BENCHMARK(BM_RecentRunsWithoutLogs)->Unit(benchmark::kMicrosecond);

void BM_OneRunsLogs(benchmark::State& state) {
    TempiroStore& store = runStore();
    // The id comes from the first run that recentRuns(1) returns. at(0) throws if that list is
    // empty.
    const std::string id = store.recentRuns(1, TempiroStore::RunLogs::omitted).at(0).id;
    for (auto _ : state) benchmark::DoNotOptimize(store.jobRunLogs(id));
}
BENCHMARK(BM_OneRunsLogs)->Unit(benchmark::kMillisecond);

}  // namespace
