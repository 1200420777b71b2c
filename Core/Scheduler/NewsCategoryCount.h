#pragma once

#include "Scheduler/NewsCategory.h"

#include <cstdint>

namespace korvessa {

// How many news items one category holds, and how many of them are unread.
struct NewsCategoryCount {
    NewsCategory category = NewsCategory::metadataChange;
    std::int64_t total = 0;
    std::int64_t unread = 0;

    bool operator==(const NewsCategoryCount&) const = default;
};

}  // namespace korvessa
