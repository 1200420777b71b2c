/*
 * Gives each store test its own database file in a temporary folder, opened through a
 * TempiroStore, plus a row counter that queries that database directly.
 */
#pragma once

#include "Foundation/SQLiteConnection.h"
#include "Scheduler/TempiroStore.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace korvessa::testing {

// A store on a fresh "tempiro.db" in a temporary folder.
class TempiroStoreTest : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    // Members initialise in declaration order, so the folder exists before the path and the store
    // are built from it.
    std::filesystem::path databasePath = folder / "tempiro.db";
    TempiroStore store{databasePath};

    // The table and condition are pasted into the SQL text, and the default "1" counts every row.
    std::int64_t count(const std::string& table, const std::string& condition = "1") {
        return store.db()
            .query("SELECT COUNT(*) AS n FROM " + table + " WHERE " + condition)
            .at(0)
            .integer("n")
            .value();
    }
};

}  // namespace korvessa::testing
