// Lists a 20,000-item section from the fake media server over loopback in pages of 200, the way a
// library snapshot reads a section before it reads each item.
#include "Foundation/CurlTransport.h"
#include "PlexAPI/Client.h"
#include "Support/FakeMediaServer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace PlexAPI = korvessa::PlexAPI;
using korvessa::testing::FakeMediaLibrary;
using korvessa::testing::FakeMediaServer;

constexpr int kItems = 20'000;
constexpr int64_t kPageSize = 200;

void BM_ListSectionOverLoopback(benchmark::State& state) {
    FakeMediaLibrary library = FakeMediaLibrary::demo();
    // The demo library is topped up with kItems - 6 generated movies in section "1". The check in
    // the loop then expects that section to list exactly kItems in total.
    library.items.addGeneratedMovies("1", kItems - 6, 100'000);
    FakeMediaServer media("server-token", std::move(library));
    PlexAPI::PlexResource server;
    server.name = "Den";
    server.accessToken = media.token();
    server.connections = {{media.baseURL(), true, "http"}};
    // One client, using a real curl transport, is shared by every iteration, so requests really
    // cross loopback to the fake server.
    const PlexAPI::Client client("account-token", std::make_shared<korvessa::CurlTransport>());

    int64_t requests = 0;
    for (auto _ : state) {
        int64_t listed = 0;
        // Pages start at 0, 200, 400 and so on. Paging stops once start + 200 reaches the reported
        // total: for 20,000 items, the page at 19,800 is the last, giving 100 requests per
        // listing.
        for (int64_t start = 0;; start += kPageSize) {
            const PlexAPI::LibraryItemsPage page = client.getLibraryItems(server, "1", start, kPageSize, true);
            ++requests;
            listed += static_cast<int64_t>(page.items.size());
            if (start + kPageSize >= page.total) break;
        }
        if (listed != kItems) state.SkipWithError("the listing lost items");
    }
    // requests accumulates across all iterations, and kIsRate turns that total into requests per
    // second.
    state.counters["requests/s"] = benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kIsRate);
    state.counters["items/s"] = benchmark::Counter(
        static_cast<double>(kItems) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time is measured because most of each listing is spent waiting on the server, not using
// this thread's CPU.
BENCHMARK(BM_ListSectionOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
