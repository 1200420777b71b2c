/*
 * Converts news items to and from JSON objects. toJSON always writes the six required members and
 * adds each optional one only when it is present, writing dates in the caller's chosen form.
 * fromJSON reads through JSONObjectReader, whose errors name the record "news item".
 */
#include "Scheduler/NewsItem.h"

#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace korvessa {

nlohmann::json NewsItem::toJSON(JSONDateForm dates) const {
    nlohmann::json object = {{"id", id},
                             {"createdAt", encodeJSONDate(createdAt, dates)},
                             {"category", toRaw(category)},
                             {"severity", toRaw(severity)},
                             {"source", source},
                             {"title", title}};
    // Absent values are left out rather than written as null, so fromJSON's optional readers find
    // the key missing.
    if (readAt) object["readAt"] = encodeJSONDate(*readAt, dates);
    if (groupKey) object["groupKey"] = *groupKey;
    if (detail) object["detail"] = detail->toJSON();
    if (itemTitle) object["itemTitle"] = *itemTitle;
    if (serverId) object["serverId"] = *serverId;
    if (serverName) object["serverName"] = *serverName;
    if (libraryName) object["libraryName"] = *libraryName;
    if (jobRunId) object["jobRunId"] = *jobRunId;
    return object;
}

NewsItem NewsItem::fromJSON(const nlohmann::json& object, JSONDateForm dates) {
    const JSONObjectReader reader(object, "news item", dates);
    std::optional<NewsItemDetail> detail;
    // The detail is decoded only when the reader reports the member; errors from the detail itself
    // name "news item detail".
    if (const nlohmann::json* value = reader.optionalMember("detail")) detail = NewsItemDetail::fromJSON(*value);
    // This is aggregate initialisation, so the order must match NewsItem's field order: readAt
    // follows createdAt, and groupKey follows source. Reordering the struct without this list
    // would mix up the text fields that share a type.
    return {reader.text("id"),
            reader.date("createdAt"),
            reader.optionalDate("readAt"),
            reader.raw<NewsCategory>("category"),
            reader.raw<NewsSeverity>("severity"),
            reader.text("source"),
            reader.optionalText("groupKey"),
            reader.text("title"),
            std::move(detail),
            reader.optionalText("itemTitle"),
            reader.optionalText("serverId"),
            reader.optionalText("serverName"),
            reader.optionalText("libraryName"),
            reader.optionalText("jobRunId")};
}

}  // namespace korvessa
