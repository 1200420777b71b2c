#pragma once

#include "Foundation/Date.h"
#include "Foundation/ISO8601.h"

#include <filesystem>
#include <string>

namespace korvessa::testing {

// The export time of every fixture record: the golden files carry it.
inline Date fixtureDate() {
    return *parseISO8601("2024-05-01T12:00:00Z");
}

inline std::filesystem::path goldenFile(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
}

}  // namespace korvessa::testing
