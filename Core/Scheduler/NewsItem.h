#pragma once

#include "Foundation/Date.h"
#include "Scheduler/JSONDateForm.h"
#include "Scheduler/NewsCategory.h"
#include "Scheduler/NewsItemDetail.h"
#include "Scheduler/NewsSeverity.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace korvessa {

// One entry of the news feed: what changed on a server, or how a job went.
struct NewsItem {
    std::string id;  // a fresh UUID text
    Date createdAt;
    std::optional<Date> readAt;  // absent while unread
    NewsCategory category = NewsCategory::metadataChange;
    NewsSeverity severity = NewsSeverity::info;
    std::string source;                   // the producer; news about a job carries the job type's raw text
    std::optional<std::string> groupKey;  // items with equal keys form one group
    std::string title;
    std::optional<NewsItemDetail> detail;
    std::optional<std::string> itemTitle;
    std::optional<std::string> serverId;
    std::optional<std::string> serverName;
    std::optional<std::string> libraryName;
    std::optional<std::string> jobRunId;  // the run that produced the item

    bool operator==(const NewsItem&) const = default;

    [[nodiscard]] bool isRead() const noexcept { return readAt.has_value(); }

    // Absent fields are left out. Decoding requires "id", "createdAt", "category",
    // "severity", "source" and "title" and throws RecordDecodingError.
    [[nodiscard]] nlohmann::json toJSON(JSONDateForm dates) const;
    [[nodiscard]] static NewsItem fromJSON(const nlohmann::json& object, JSONDateForm dates);
};

}  // namespace korvessa
