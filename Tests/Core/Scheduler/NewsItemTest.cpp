/*
 * Checks NewsItem, a notification record with a category, a severity and an optional detail, and
 * its JSON form. A bare item holding only the six required fields is the base each test changes,
 * then compares by equality or round-trips through toJSON and fromJSON in both date forms. The
 * tests also pin the raw texts of categories and severities and the key reported when decoding
 * fails.
 */
#include "Scheduler/NewsCategory.h"
#include "Scheduler/NewsItem.h"
#include "Scheduler/NewsSeverity.h"
#include "Scheduler/RecordDecodingError.h"

#include "Core/Scheduler/SchedulerTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvessa {
namespace {

using korvessa::testing::errorFrom;
using korvessa::testing::instant;
using nlohmann::json;

// Only the required fields are set; every optional one stays empty.
NewsItem bareItem() {
    NewsItem item;
    item.id = "4A7F2C1E-0D3B-4E59-8A61-2B9C7D0E3F45";
    item.createdAt = instant("2025-03-01T14:05:09Z");
    item.category = NewsCategory::jobFailure;
    item.severity = NewsSeverity::error;
    item.source = "export_library";
    item.title = "Export failed";
    return item;
}

TEST(NewsItemTest, ReadStateFollowsReadAt) {
    NewsItem item = bareItem();
    EXPECT_FALSE(item.isRead());
    // isRead checks only that readAt is present, not how it compares with createdAt.
    item.readAt = item.createdAt - std::chrono::hours(1);  // even before its creation
    EXPECT_TRUE(item.isRead());
    EXPECT_NE(item, bareItem());
}

TEST(NewsItemTest, BareItemWritesOnlyTheRequiredKeys) {
    const json encoded = bareItem().toJSON(JSONDateForm::iso8601);
    EXPECT_EQ(encoded, json::parse(R"({"id": "4A7F2C1E-0D3B-4E59-8A61-2B9C7D0E3F45",
        "createdAt": "2025-03-01T14:05:09Z", "category": "job_failure", "severity": "error",
        "source": "export_library", "title": "Export failed"})"));
    EXPECT_EQ(NewsItem::fromJSON(encoded, JSONDateForm::iso8601), bareItem());
}

TEST(NewsItemTest, FullItemRoundTrips) {
    NewsItem item = bareItem();
    item.readAt = instant("2025-03-02T08:00:00Z");
    item.groupKey = "run-1";
    item.detail = NewsItemDetail{"Title", "Old",   "New",    std::vector<std::string>{"a"}, std::vector<std::string>{},
                                 "boom",  "alice", "renamed"};
    item.itemTitle = "Heat";
    item.serverId = "machine-a";
    item.serverName = "Living Room";
    item.libraryName = "Movies";
    item.jobRunId = "run-1";
    const json encoded = item.toJSON(JSONDateForm::referenceSeconds);
    // Six required keys plus the eight optional fields set here give 14 keys.
    EXPECT_EQ(encoded.size(), 14u);
    EXPECT_EQ(NewsItem::fromJSON(encoded, JSONDateForm::referenceSeconds), item);
}

TEST(NewsItemTest, DetailWritesOnlyItsPresentFields) {
    const NewsItemDetail change{"Title", "Old", "New", {}, {}, {}, {}, {}};
    // Empty optionals in the detail are left out, so a detail with nothing set encodes as an empty
    // object and decodes back equal.
    EXPECT_EQ(change.toJSON(), json::parse(R"({"fieldName": "Title", "oldValue": "Old", "newValue": "New"})"));
    const NewsItemDetail empty;
    EXPECT_EQ(empty.toJSON().dump(), "{}");
    EXPECT_EQ(NewsItemDetail::fromJSON(json::parse("{}")), empty);

    // An item without a detail differs from one whose detail is empty.
    NewsItem withEmptyDetail = bareItem();
    withEmptyDetail.detail = empty;
    EXPECT_NE(withEmptyDetail, bareItem());
}

TEST(NewsItemTest, CategoryAndSeverityMustBeExactRawTexts) {
    const auto decodeWith = [](const char* key, const char* value) {
        json encoded = bareItem().toJSON(JSONDateForm::iso8601);
        encoded[key] = value;
        return NewsItem::fromJSON(encoded, JSONDateForm::iso8601);
    };
    // Raw texts are snake_case and case-sensitive: the camelCase name and "Error" are refused.
    EXPECT_EQ(decodeWith("category", "metadata_change").category, NewsCategory::metadataChange);
    EXPECT_THROW((void)decodeWith("category", "metadataChange"), RecordDecodingError);
    EXPECT_THROW((void)decodeWith("severity", "Error"), RecordDecodingError);

    json withoutTitle = bareItem().toJSON(JSONDateForm::iso8601);
    withoutTitle.erase("title");
    // The decoding error names the missing key, here "title".
    EXPECT_EQ(
        errorFrom<RecordDecodingError>([&] { (void)NewsItem::fromJSON(withoutTitle, JSONDateForm::iso8601); }).key(),
        "title");
}

TEST(NewsItemTest, RawTextsOfAllCategories) {
    const std::vector<std::string_view> expected{"metadata_change", "user_change", "policy_violation",
                                                 "job_failure",     "job_warning", "file_naming"};
    // The list's order matches the raw texts one to one, and toRaw and fromRaw invert each other
    // for every category.
    ASSERT_EQ(kAllNewsCategories.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(toRaw(kAllNewsCategories[i]), expected[i]);
        EXPECT_EQ(fromRaw<NewsCategory>(expected[i]), kAllNewsCategories[i]);
    }
}

}  // namespace
}  // namespace korvessa
