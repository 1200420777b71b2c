/*
 * Keeps the news feed in the news_items table: items are written singly or as a batch, read newest
 * first with optional unread, category and server filters, counted, and marked read. A null
 * read_at means unread, and every filter, count and mark-read statement relies on that. Each row
 * becomes a NewsItem through parseNewsItem. That function throws parseFailed when a required
 * column is absent. The optional detail is JSON text that is dropped, not fatal, when it cannot be
 * decoded.
 */
#include "Foundation/TempiroStoreError.h"
#include "Scheduler/JSONObjectReader.h"
#include "Scheduler/TempiroStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvessa {

namespace {

// Well below SQLite's limit on bound values, whatever limit the library was built with.
constexpr std::size_t kIdsPerStatement = 500;

// Absent or empty text means no detail. Only RecordDecodingError is caught, so any other exception
// from parsing leaves this function.
std::optional<NewsItemDetail> parseNewsDetail(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    try {
        return NewsItemDetail::fromJSON(parseRecordJSON(*text, "news item detail"));
    } catch (const RecordDecodingError&) {
        return std::nullopt;  // an unreadable detail does not hide its item
    }
}

NewsItem parseNewsItem(const SQLiteRow& row) {
    std::optional<std::string> id = row.text("id");
    // A category or severity text that fromRaw cannot map leaves the optional empty, so the row is
    // rejected below just like one with the column absent.
    const std::optional<NewsCategory> category = fromRaw<NewsCategory>(row.text("category").value_or(""));
    const std::optional<NewsSeverity> severity = fromRaw<NewsSeverity>(row.text("severity").value_or(""));
    std::optional<std::string> source = row.text("source");
    std::optional<std::string> title = row.text("title");
    if (!id || !category || !severity || !source || !title) {
        throw TempiroStoreError(TempiroStoreError::Case::parseFailed, "Missing required news item fields");
    }
    // A missing or unreadable created_at falls back to the current time, while read_at stays
    // absent, which marks the item unread; the values follow NewsItem's member order.
    return {std::move(*id),
            TempiroStore::parseDate(row.text("created_at")).value_or(std::chrono::system_clock::now()),
            TempiroStore::parseDate(row.text("read_at")),
            *category,
            *severity,
            std::move(*source),
            row.text("group_key"),
            std::move(*title),
            parseNewsDetail(row.text("detail")),
            row.text("item_title"),
            row.text("server_id"),
            row.text("server_name"),
            row.text("library_name"),
            row.text("job_run_id")};
}

}  // namespace

void TempiroStore::insertNewsItem(const NewsItem& item) {
    std::optional<std::string> detail;
    // Compact dump with no ASCII escaping. The replace handler puts U+FFFD in place of invalid
    // UTF-8 instead of throwing, so a bad byte in the detail cannot stop the insert.
    if (item.detail) detail = item.detail->toJSON().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    db_.run(
        "INSERT INTO news_items (id, created_at, read_at, category, severity, source, group_key, title, detail, "
        "item_title, server_id, server_name, library_name, job_run_id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {item.id, item.createdAt, item.readAt, toRaw(item.category), toRaw(item.severity), item.source, item.groupKey,
         item.title, detail, item.itemTitle, item.serverId, item.serverName, item.libraryName, item.jobRunId});
}

void TempiroStore::withTransaction(const std::vector<NewsItem>& items) {
    // An empty batch returns before opening a transaction; otherwise every insert runs inside the
    // one db_.transaction call.
    if (items.empty()) return;
    db_.transaction([&] {
        for (const NewsItem& item : items) insertNewsItem(item);
    });
}

std::vector<NewsItem> TempiroStore::fetchNewsItems(bool unreadOnly, std::optional<NewsCategory> category,
                                                   const std::optional<std::string>& serverId, std::int64_t limit) {
    // Conditions and their values are pushed in step, so each ? lines up with its value, and the
    // limit goes last to match LIMIT ?. For unreadOnly with serverId "s1" the filter is "WHERE
    // read_at IS NULL AND server_id = ?" and the parameters are ["s1", limit].
    std::vector<std::string> conditions;
    std::vector<SQLiteValue> parameters;
    if (unreadOnly) conditions.emplace_back("read_at IS NULL");
    if (category) {
        conditions.emplace_back("category = ?");
        parameters.emplace_back(toRaw(*category));
    }
    if (serverId) {
        conditions.emplace_back("server_id = ?");
        parameters.emplace_back(*serverId);
    }
    std::string filter;
    for (const std::string& condition : conditions) filter += (filter.empty() ? "WHERE " : " AND ") + condition;
    parameters.emplace_back(limit);

    const std::vector<SQLiteRow> rows =
        db_.query("SELECT * FROM news_items " + filter + "\nORDER BY created_at DESC\nLIMIT ?", parameters);
    std::vector<NewsItem> items;
    items.reserve(rows.size());
    // One row lacking a required field makes parseNewsItem throw, so the whole fetch throws rather
    // than returning a partial list.
    for (const SQLiteRow& row : rows) items.push_back(parseNewsItem(row));
    return items;
}

std::vector<NewsCategoryCount> TempiroStore::newsCountsByCategory() {
    const std::vector<SQLiteRow> rows = db_.query(
        "SELECT category, COUNT(*) AS total, SUM(CASE WHEN read_at IS NULL THEN 1 ELSE 0 END) AS unread "
        "FROM news_items GROUP BY category");
    std::vector<NewsCategoryCount> counts;
    for (const SQLiteRow& row : rows) {
        const std::optional<NewsCategory> category = fromRaw<NewsCategory>(row.text("category").value_or(""));
        // Rows whose category text fromRaw cannot map are left out of the counts.
        if (!category) continue;
        counts.push_back({*category, row.integer("total").value_or(0), row.integer("unread").value_or(0)});
    }
    return counts;
}

std::int64_t TempiroStore::unreadNewsCount() {
    const std::vector<SQLiteRow> rows = db_.query("SELECT COUNT(*) as count FROM news_items WHERE read_at IS NULL");
    return rows.empty() ? 0 : rows.front().integer("count").value_or(0);
}

void TempiroStore::markNewsItemRead(const std::string& id) {
    // Overwrites read_at even on an item already read; an unknown id changes nothing.
    db_.run("UPDATE news_items SET read_at = ? WHERE id = ?", {std::chrono::system_clock::now(), id});
}

void TempiroStore::markNewsItemsRead(const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    // One timestamp is shared by every batch, so all the items get the same read_at.
    const Date now = std::chrono::system_clock::now();
    db_.transaction([&] {
        for (std::size_t start = 0; start < ids.size(); start += kIdsPerStatement) {
            // Batches hold at most kIdsPerStatement ids: 1201 ids run as statements for 500, 500
            // and 201.
            const std::size_t count = std::min(kIdsPerStatement, ids.size() - start);
            std::string placeholders;
            // The timestamp comes first to match the ? in SET, then the ids fill the IN list;
            // three ids give "?, ?, ?".
            std::vector<SQLiteValue> parameters{now};
            parameters.reserve(count + 1);
            for (std::size_t i = 0; i < count; ++i) {
                placeholders += i == 0 ? "?" : ", ?";
                parameters.emplace_back(ids[start + i]);
            }
            db_.run("UPDATE news_items SET read_at = ? WHERE id IN (" + placeholders + ")", parameters);
        }
    });
}

void TempiroStore::markAllNewsRead(std::optional<NewsCategory> category) {
    const Date now = std::chrono::system_clock::now();
    if (category) {
        // Only unread rows are touched, so items read earlier keep their first read time.
        db_.run("UPDATE news_items SET read_at = ? WHERE read_at IS NULL AND category = ?", {now, toRaw(*category)});
    } else {
        db_.run("UPDATE news_items SET read_at = ? WHERE read_at IS NULL", {now});
    }
}

}  // namespace korvessa
