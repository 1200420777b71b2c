#include "Foundation/LogCategory.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

TEST(LogCategory, RawTextsAreExact) {
    EXPECT_EQ(toRaw(LogCategory::general), "general");
    EXPECT_EQ(toRaw(LogCategory::api), "api");
    EXPECT_EQ(toRaw(LogCategory::sidecar), "sidecar");
    EXPECT_EQ(toRaw(LogCategory::config), "config");
    EXPECT_EQ(toRaw(LogCategory::command), "command");
    EXPECT_EQ(toRaw(LogCategory::fileIO), "fileio");
}

TEST(LogCategory, AllCategoriesInOrder) {
    EXPECT_EQ(kAllLogCategories,
              (std::array<LogCategory, 6>{LogCategory::general, LogCategory::api, LogCategory::sidecar,
                                          LogCategory::config, LogCategory::command, LogCategory::fileIO}));
}

TEST(LogCategory, FromRawAcceptsExactlyTheSixTexts) {
    for (const LogCategory category : kAllLogCategories) {
        EXPECT_EQ(fromRaw<LogCategory>(toRaw(category)), category) << toRaw(category);
    }
    EXPECT_EQ(fromRaw<LogCategory>("fileIO"), std::nullopt);
    EXPECT_EQ(fromRaw<LogCategory>("API"), std::nullopt);
    EXPECT_EQ(fromRaw<LogCategory>("general "), std::nullopt);
    EXPECT_EQ(fromRaw<LogCategory>(""), std::nullopt);
    EXPECT_EQ(fromRaw<LogCategory>("network"), std::nullopt);
}

}  // namespace
}  // namespace korvessa
