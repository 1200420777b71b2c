// Maps 100,000 server paths through 50 mappings, the work an export of a large library does.
#include "Foundation/AppConfiguration.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using korvessa::AppConfiguration;

// Builds 50 mappings; every third one (i % 3 == 0) is bound to "Server (i % 5)", so i = 3 gives
// "Server 3" and i = 15 gives "Server 0", and the rest apply to any server.
AppConfiguration configurationWithMappings() {
    AppConfiguration configuration;
    std::vector<AppConfiguration::PathMapping> mappings;
    for (int i = 0; i < 50; ++i) {
        std::optional<std::string> server;
        if (i % 3 == 0) server = "Server " + std::to_string(i % 5);
        mappings.push_back({"/srv/media/share" + std::to_string(i) + "/", "/mnt/nas" + std::to_string(i) + "/", server});
    }
    configuration.pathMappings = std::move(mappings);
    return configuration;
}

std::vector<std::string> serverPaths() {
    std::vector<std::string> paths;
    paths.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        // Shares run from 0 to 59 while mappings cover only 0 to 49, so one path in six has no
        // mapping.
        const int share = i % 60;  // some paths match no mapping
        paths.push_back("/srv/media/share" + std::to_string(share) + "/Movies/Title " + std::to_string(i) +
                        " (2001)/Title " + std::to_string(i) + ".mkv");
    }
    return paths;
}

void BM_LocalPathForServerPath(benchmark::State& state) {
    const AppConfiguration configuration = configurationWithMappings();
    const std::vector<std::string> paths = serverPaths();
    // "Server 3" is the name bound to the mappings for i = 3, 18, 33 and 48.
    const std::optional<std::string> server = "Server 3";
    for (auto _ : state) {
        for (const std::string& path : paths) benchmark::DoNotOptimize(configuration.localPath(path, server));
    }
    // Each round maps all 100,000 paths, so items equal rounds times that count.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_LocalPathForServerPath)->Unit(benchmark::kMillisecond);

void BM_ServerPathForLocalPath(benchmark::State& state) {
    const AppConfiguration configuration = configurationWithMappings();
    std::vector<std::string> paths;
    // The local paths are built once, before timing starts, so only serverPath is measured.
    for (const std::string& path : serverPaths()) paths.push_back(configuration.localPath(path, std::nullopt));
    for (auto _ : state) {
        for (const std::string& path : paths) benchmark::DoNotOptimize(configuration.serverPath(path, std::nullopt));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_ServerPathForLocalPath)->Unit(benchmark::kMillisecond);

}  // namespace
