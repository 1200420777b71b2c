/*
 * Checks the per job type and machine runtime statistics row that recordRuntime keeps and
 * averageDuration reads: sample count, mean, minimum, maximum and latest duration. It does so both
 * from one store and from two stores writing the same file at once.
 */
#include "Core/Scheduler/TempiroStoreFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvessa {
namespace {

using korvessa::testing::TempiroStoreTest;

TEST_F(TempiroStoreTest, RuntimeStatisticsKeepCountMeanExtremesAndLatest) {
    // With no samples recorded yet, no average exists.
    EXPECT_EQ(store.averageDuration("export_library", "machine-a"), std::nullopt);
    store.recordRuntime("export_library", "machine-a", 10);
    SQLiteRow row = store.db().query("SELECT * FROM runtime_stats").at(0);
    EXPECT_EQ(row.integer("sample_count"), 1);
    for (const char* column : {"avg_duration", "min_duration", "max_duration", "last_duration"}) {
        EXPECT_EQ(row.real(column), 10.0) << column;
    }
    store.recordRuntime("export_library", "machine-a", 20);
    // After samples 10, 20 and 60: count 3, mean (10+20+60)/3 = 30, minimum 10, maximum 60, latest
    // 60.
    store.recordRuntime("export_library", "machine-a", 60);
    row = store.db().query("SELECT * FROM runtime_stats").at(0);
    EXPECT_EQ(row.integer("sample_count"), 3);
    EXPECT_EQ(row.real("avg_duration"), 30.0);
    EXPECT_EQ(row.real("min_duration"), 10.0);
    EXPECT_EQ(row.real("max_duration"), 60.0);
    EXPECT_EQ(row.real("last_duration"), 60.0);
    EXPECT_EQ(store.averageDuration("export_library", "machine-a"), 30.0);
    // Statistics are kept per machine, so another machine still has none.
    EXPECT_EQ(store.averageDuration("export_library", "machine-b"), std::nullopt);
}

// 300 samples of 10 from one thread and 300 of 30 from another must give a count of 600 and a mean
// of 20. The mean is compared within 1e-9 because it is built up by repeated floating-point
// updates.
TEST_F(TempiroStoreTest, TwoProgramsRecordingAtOnceLoseNoSample) {
    constexpr int kSamples = 300;
    const auto program = [this](double duration) {
        TempiroStore own(databasePath);
        for (int i = 0; i < kSamples; ++i) own.recordRuntime("export_library", "machine-a", duration);
    };
    std::thread application(program, 10.0);
    std::thread agent(program, 30.0);
    application.join();
    agent.join();
    const SQLiteRow row = store.db().query("SELECT * FROM runtime_stats").at(0);
    EXPECT_EQ(row.integer("sample_count"), 2 * kSamples);
    EXPECT_NEAR(row.real("avg_duration").value(), 20.0, 1e-9);
    EXPECT_EQ(row.real("min_duration"), 10.0);
    EXPECT_EQ(row.real("max_duration"), 30.0);
}

}  // namespace
}  // namespace korvessa
