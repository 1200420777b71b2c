// Exports a generated 10,000-movie library from the fake media server over loopback through the
// job executor, the way a library snapshot runs. Besides items per second it reports how much of
// the wall time went to waiting for answers (inside the transport) and how much to our own work.
#include "Foundation/CurlTransport.h"
#include "Jobs/Job.h"
#include "Jobs/JobExecutor.h"
#include "Jobs/JobExecutorContext.h"
#include "Scheduler/TempiroStore.h"
#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TestHome.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace korvessa;
using korvessa::testing::FakeMediaLibrary;
using korvessa::testing::FakeMediaServer;

constexpr int kMovies = 10'000;

// Adds up the time spent inside send(): connecting, the server's work and the transfer.
class TimedTransport : public HttpTransport {
public:
    [[nodiscard]] std::chrono::nanoseconds waited() const noexcept { return std::chrono::nanoseconds(waited_.load()); }
    void reset() noexcept { waited_ = 0; }

protected:
    HttpResponse perform(const HttpRequest& request, std::stop_token stop) override {
        const auto start = std::chrono::steady_clock::now();
        HttpResponse response = inner_.send(request, std::move(stop));
        waited_ += (std::chrono::steady_clock::now() - start).count();
        return response;
    }

private:
    CurlTransport inner_;
    std::atomic<int64_t> waited_{0};
};

class BenchContext : public JobExecutorContext {
public:
    BenchContext(AppConfiguration configuration, TempiroStore& store)
        : configuration_(std::move(configuration)), store_(store) {}
    [[nodiscard]] std::optional<AppConfiguration> configuration() const override { return configuration_; }
    [[nodiscard]] std::optional<std::string> currentServerName() const override { return "Den"; }
    [[nodiscard]] TempiroStore* tempiroStore() const override { return &store_; }

private:
    AppConfiguration configuration_;
    TempiroStore& store_;
};

// The generated movies' files, made for real below `root` so that every sidecar gets written.
void makeMediaFiles(const FakeMediaLibrary& library, const fs::path& root) {
    for (const auto& movie : library.items.ofSection("1", "movie")) {
        const std::string& file = movie->media.front().parts.front().file;
        const fs::path local = root / file.substr(std::string("/media/").size());
        fs::create_directories(local.parent_path());
        std::ofstream(local) << "media";
    }
}

void BM_ExportMovieLibrary(benchmark::State& state) {
    const korvessa::testing::TestHome home;
    const korvessa::testing::TemporaryDirectory media;
    FakeMediaLibrary library = FakeMediaLibrary::demo();
    library.items = {};
    library.items.addGeneratedMovies("1", kMovies, 100'000);
    makeMediaFiles(library, media.path());
    FakeMediaServer den("den-token", std::move(library), "machine-den");
    korvessa::testing::FakeAccountService account("account-token",
                                                  korvessa::testing::FakeAccountService::demoAccount());
    account.addServer(den, "Den");

    AppConfiguration configuration;
    configuration.plexToken = "account-token";
    configuration.pathMappings = std::vector<AppConfiguration::PathMapping>{{"/media", media.path().string(), {}}};
    TempiroStore store(media / "tempiro.db");
    const BenchContext context(configuration, store);
    const auto transport = std::make_shared<TimedTransport>();
    JobExecutor::Options options;
    options.clientSettings = PlexAPI::ClientSettings{account.addresses(), std::chrono::seconds(10)};
    options.transport = transport;

    LibraryJobConfiguration exportJob;
    exportJob.serverName = "Den";
    exportJob.selectedLibraryIds = {"1"};
    exportJob.overwrite = true;  // every round writes every sidecar again

    std::chrono::nanoseconds lastWall{0};
    for (auto _ : state) {
        transport->reset();
        const auto start = std::chrono::steady_clock::now();
        Job job(JobType::exportLibrary, exportJob);
        JobExecutor executor(job, context, options);
        executor.execute();
        lastWall = std::chrono::steady_clock::now() - start;
        if (!job.result() || job.result()->successCount != kMovies) state.SkipWithError("the export lost items");
    }
    const double waited = static_cast<double>(transport->waited().count());
    state.counters["items/s"] = benchmark::Counter(
        static_cast<double>(kMovies) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Shares of the last round's wall time: waiting for answers, and the rest, our own work.
    const double waiting = 100.0 * waited / static_cast<double>(lastWall.count());
    state.counters["waiting%"] = waiting;
    state.counters["own%"] = 100.0 - waiting;
}
BENCHMARK(BM_ExportMovieLibrary)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

}  // namespace
