// Inserts 100,000 rows in one transaction and reads them back, the size of a large library's
// index or a long job history.
#include "Foundation/SQLiteConnection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korvessa::SQLiteConnection;

constexpr int rowCount = 100'000;

// A database file in a fresh temporary folder, removed with it.
class ScratchDatabase {
public:
    ScratchDatabase() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must live in a writable
        // buffer; the string's data() provides one.
        std::string pattern = (fs::temp_directory_path() / "korvessa-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    ScratchDatabase(ScratchDatabase&&) = delete;
    ScratchDatabase& operator=(ScratchDatabase&&) = delete;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    ~ScratchDatabase() {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    [[nodiscard]] fs::path file() const { return folder_ / "bench.db"; }

private:
    fs::path folder_;
};

void createTable(SQLiteConnection& db) {
    // The table is dropped first, so every insert pass starts empty. Without that, ids 0 to 99,999
    // would collide with rows left by the previous iteration.
    db.execute(
        "DROP TABLE IF EXISTS items;"
        "CREATE TABLE items(id INTEGER PRIMARY KEY, title TEXT NOT NULL, rating REAL, added TEXT, thumb BLOB)");
}

void insertRows(SQLiteConnection& db) {
    const auto added = std::chrono::system_clock::now();
    // All rows share one timestamp and one 32-byte blob, so only id, title and rating vary per
    // row.
    const std::vector<std::uint8_t> thumb(32, 0xAB);
    // All 100,000 inserts run inside a single transaction.
    db.transaction([&] {
        for (int i = 0; i < rowCount; ++i) {
            db.run("INSERT INTO items(id, title, rating, added, thumb) VALUES (?, ?, ?, ?, ?)",
                   {i, "Title " + std::to_string(i), i % 10 == 0 ? std::optional<double>{} : i * 0.1, added, thumb});
        }
    });
}

void BM_InsertRowsInOneTransaction(benchmark::State& state) {
    const ScratchDatabase scratch;
    SQLiteConnection db(scratch.file());
    for (auto _ : state) {
        // Re-creating the table is kept out of the timed part, so only the inserts are measured.
        state.PauseTiming();
        createTable(db);
        state.ResumeTiming();
        insertRows(db);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(BM_InsertRowsInOneTransaction)->Unit(benchmark::kMillisecond);

void BM_QueryAllRows(benchmark::State& state) {
    const ScratchDatabase scratch;
    SQLiteConnection db(scratch.file());
    createTable(db);
    insertRows(db);
    for (auto _ : state) {
        // The bound parameter 0 makes the WHERE clause match every row, because ids run from 0
        // upward.
        const auto rows = db.query("SELECT id, title, rating, added, thumb FROM items WHERE id >= ?", {0});
        if (rows.size() != rowCount) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(BM_QueryAllRows)->Unit(benchmark::kMillisecond);

}  // namespace
