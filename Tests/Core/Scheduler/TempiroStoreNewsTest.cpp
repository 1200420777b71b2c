/*
 * Checks the news part of the store. The tests cover round-tripping items with and without detail,
 * filtered and limited fetches, and counts by category and unread. They also cover marking items
 * read singly, by list, by category or all at once. Batch inserts must act as one transaction,
 * even when two stores write to the same file from separate threads. A helper builds jobFailure
 * warning items with a fixed source and a title taken from the id, so tests vary only id, time,
 * category and server.
 */
#include "Core/Scheduler/SchedulerTestSupport.h"
#include "Core/Scheduler/TempiroStoreFixture.h"
#include "Foundation/TempiroStoreError.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvessa {
namespace {

using korvessa::testing::errorFrom;
using korvessa::testing::instant;
using korvessa::testing::TempiroStoreTest;

// Fields the helper does not set keep their defaults, so such an item has no detail and no read
// time.
NewsItem newsItem(const std::string& id, const char* createdAt, NewsCategory category = NewsCategory::jobFailure,
                  std::optional<std::string> serverId = std::nullopt) {
    NewsItem item;
    item.id = id;
    item.createdAt = instant(createdAt);
    item.category = category;
    item.severity = NewsSeverity::warning;
    item.source = "export_library";
    item.title = "Title " + id;
    item.serverId = std::move(serverId);
    return item;
}

std::vector<std::string> ids(const std::vector<NewsItem>& items) {
    std::vector<std::string> result;
    result.reserve(items.size());
    for (const NewsItem& item : items) result.push_back(item.id);
    return result;
}

TEST_F(TempiroStoreTest, NewsItemsRoundTripWithAndWithoutDetail) {
    NewsItem full = newsItem("N1", "2025-03-01T10:00:00Z", NewsCategory::metadataChange, "machine-a");
    full.readAt = instant("2025-03-02T10:00:00Z");
    full.groupKey = "group";
    full.detail = NewsItemDetail{"Title", "Old", "New", std::vector<std::string>{"x"}, {}, {}, {}, {}};
    full.itemTitle = "Heat";
    full.serverName = "Living Room";
    full.libraryName = "Movies";
    full.jobRunId = "R1";
    const NewsItem bare = newsItem("N2", "2025-03-01T11:00:00Z");
    // withTransaction inserts the whole list as one batch.
    store.withTransaction({full, bare});

    // Fetches are newest first, so bare at 11:00 comes before full at 10:00.
    EXPECT_EQ(store.fetchNewsItems(false, std::nullopt, std::nullopt, 100), (std::vector<NewsItem>{bare, full}));
    // An item without detail is stored with a NULL detail column.
    EXPECT_EQ(count("news_items", "id = 'N2' AND detail IS NULL"), 1);
}

TEST_F(TempiroStoreTest, NewsFiltersCombineAndTheLimitCutsTheNewestFirstList) {
    store.withTransaction({newsItem("old", "2025-03-01T08:00:00Z", NewsCategory::jobFailure, "machine-a"),
                           newsItem("mid", "2025-03-01T09:00:00Z", NewsCategory::userChange, "machine-a"),
                           newsItem("new", "2025-03-01T10:00:00Z", NewsCategory::jobFailure, "machine-b"),
                           newsItem("read", "2025-03-01T11:00:00Z", NewsCategory::jobFailure, "machine-a")});
    store.markNewsItemRead("read");

    // The limit applies after newest-first sorting, so of four items a limit of 2 keeps read at
    // 11:00 and new at 10:00.
    EXPECT_EQ(ids(store.fetchNewsItems(false, std::nullopt, std::nullopt, 2)),
              (std::vector<std::string>{"read", "new"}));
    // Passing true asks for unread items only, which drops read.
    EXPECT_EQ(ids(store.fetchNewsItems(true, std::nullopt, std::nullopt, 100)),
              (std::vector<std::string>{"new", "mid", "old"}));
    EXPECT_EQ(ids(store.fetchNewsItems(false, NewsCategory::jobFailure, std::nullopt, 100)),
              (std::vector<std::string>{"read", "new", "old"}));
    // Filters combine: of the unread jobFailure items on machine-a only old is left, because new
    // is on machine-b and mid is a userChange item.
    EXPECT_EQ(ids(store.fetchNewsItems(true, NewsCategory::jobFailure, std::string("machine-a"), 100)),
              std::vector<std::string>{"old"});
}

TEST_F(TempiroStoreTest, NewsRowsFailOnlyForMissingRequiredFields) {
    store.insertNewsItem(newsItem("N1", "2025-03-01T08:00:00Z"));
    // Damaged optional columns do not fail the fetch. Detail becomes nullopt, and created_at falls
    // back to the current time, hence the check against before.
    store.db().run("UPDATE news_items SET detail = 'not json', created_at = 'soon'");
    const Date before = std::chrono::system_clock::now();
    const NewsItem item = store.fetchNewsItems(false, std::nullopt, std::nullopt, 10).at(0);
    EXPECT_EQ(item.detail, std::nullopt);
    EXPECT_GE(item.createdAt, before);

    // A category in camelCase is unknown text, which makes the fetch throw.
    store.db().run("UPDATE news_items SET category = 'metadataChange'");
    EXPECT_EQ(errorFrom<TempiroStoreError>([&] {
                  (void)store.fetchNewsItems(false, std::nullopt, std::nullopt, 10);
              }).message(),
              "Failed to parse database row: Missing required news item fields");
    // The counts skip a category they do not know.
    EXPECT_TRUE(store.newsCountsByCategory().empty());
}

TEST_F(TempiroStoreTest, CountsByCategoryAndUnread) {
    EXPECT_EQ(store.unreadNewsCount(), 0);
    store.withTransaction({newsItem("1", "2025-03-01T08:00:00Z", NewsCategory::jobFailure),
                           newsItem("2", "2025-03-01T09:00:00Z", NewsCategory::jobFailure),
                           newsItem("3", "2025-03-01T10:00:00Z", NewsCategory::fileNaming)});
    store.markNewsItemRead("2");
    // Three items with one marked read leave two unread.
    EXPECT_EQ(store.unreadNewsCount(), 2);
    std::vector<NewsCategoryCount> counts = store.newsCountsByCategory();
    // Sorting locally makes the check independent of the store's row order. jobFailure has two
    // items with one unread, and fileNaming has one item, unread.
    std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.category < b.category; });
    EXPECT_EQ(counts,
              (std::vector<NewsCategoryCount>{{NewsCategory::jobFailure, 2, 1}, {NewsCategory::fileNaming, 1, 1}}));
}

TEST_F(TempiroStoreTest, MarkingAllReadLeavesEarlierReadTimesAlone) {
    store.withTransaction({newsItem("1", "2025-03-01T08:00:00Z", NewsCategory::jobFailure),
                           newsItem("2", "2025-03-01T09:00:00Z", NewsCategory::jobWarning),
                           newsItem("3", "2025-03-01T10:00:00Z", NewsCategory::jobWarning)});
    // A read time set beforehand shows whether marking overwrites it.
    store.db().run("UPDATE news_items SET read_at = '2020-01-01T00:00:00Z' WHERE id = '3'");
    // Marking a category sets read_at only where it is NULL. Item 2 gets a time, item 3 keeps its
    // earlier one, and jobFailure item 1 stays unread.
    store.markAllNewsRead(NewsCategory::jobWarning);
    EXPECT_EQ(count("news_items", "read_at IS NULL"), 1);
    EXPECT_EQ(count("news_items", "id = '3' AND read_at = '2020-01-01T00:00:00Z'"), 1);
    // With no category, every remaining item is marked.
    store.markAllNewsRead();
    EXPECT_EQ(store.unreadNewsCount(), 0);
}

TEST_F(TempiroStoreTest, MarkingAListReadWorksForAnyLength) {
    std::vector<NewsItem> items;
    std::vector<std::string> allIds;
    for (int i = 0; i < 40'000; ++i) {  // beyond SQLite's limit of bound values in one statement
        items.push_back(newsItem("N" + std::to_string(i), "2025-03-01T08:00:00Z"));
        allIds.push_back(items.back().id);
    }
    store.withTransaction(items);
    // An empty list marks nothing.
    store.markNewsItemsRead({});
    EXPECT_EQ(store.unreadNewsCount(), 40'000);

    store.markNewsItemsRead({"N1", "N2", "N3"});
    EXPECT_EQ(store.unreadNewsCount(), 40'000 - 3);
    // Passing all 40,000 ids in one call must succeed despite the bound-value limit.
    store.markNewsItemsRead(allIds);
    EXPECT_EQ(store.unreadNewsCount(), 0);
}

TEST_F(TempiroStoreTest, AFailingItemUndoesTheWholeBatch) {
    store.insertNewsItem(newsItem("taken", "2025-03-01T08:00:00Z"));
    // The duplicate id "taken" fails the batch after a is inserted. Afterwards only the first
    // "taken" row remains, so the whole batch was rolled back.
    const auto error = errorFrom<TempiroStoreError>([&] {
        store.withTransaction({newsItem("a", "2025-03-01T09:00:00Z"), newsItem("taken", "2025-03-01T09:00:00Z"),
                               newsItem("b", "2025-03-01T09:00:00Z")});
    });
    // The failure is reported as executeFailed.
    EXPECT_EQ(error.errorCase(), TempiroStoreError::Case::executeFailed);
    EXPECT_EQ(count("news_items"), 1);
}

TEST_F(TempiroStoreTest, TwoProgramsWritingNewsAtOnceLoseNothing) {
    // Each thread opens its own store on the same file and writes 50 batches of 20 items.
    constexpr int kBatches = 50;
    constexpr int kPerBatch = 20;
    const auto program = [this](const std::string& name) {
        TempiroStore own(databasePath);
        for (int batch = 0; batch < kBatches; ++batch) {
            std::vector<NewsItem> items;
            for (int i = 0; i < kPerBatch; ++i) {
                items.push_back(
                    newsItem(name + "-" + std::to_string(batch) + "-" + std::to_string(i), "2025-03-01T08:00:00Z"));
            }
            own.withTransaction(items);
            // One item per batch is marked read, so 2 × 50 = 100 rows end up with a read time.
            own.markNewsItemRead(items.front().id);
        }
    };
    std::thread application(program, "app");
    std::thread agent(program, "agent");
    application.join();
    agent.join();
    // 2 × 50 × 20 = 2000 rows are expected, so no batch is lost while the two stores write at
    // once.
    EXPECT_EQ(count("news_items"), 2 * kBatches * kPerBatch);
    EXPECT_EQ(count("news_items", "read_at IS NOT NULL"), 2 * kBatches);
}

}  // namespace
}  // namespace korvessa
