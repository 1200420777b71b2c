/*
 * Fetches the detail answer for one item on a server, decoded alone or together with the item's
 * own JSON text. Both calls request /library/metadata/<key> with optional include flags, require
 * status 200 and decode a DetailedItemContainer. They keep only the first Metadata entry through
 * firstItem. A JSONError is logged with the rating key and replaced by invalidResponse.
 * getItemDetails can also ask on behalf of another user through a user token and a managed user
 * id.
 */
#include "Foundation/Logger.h"
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

#include <nlohmann/json.hpp>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

namespace {

std::string itemPath(const std::string& ratingKey) {
    return "/library/metadata/" + serverSegment(ratingKey);
}

// The first item of a decoded detail answer; an answer without one is no answer about the item.
PlexDetailedItem firstItem(DetailedItemContainer container) {
    // The container is taken by value, so moving the front item out of it leaves nothing shared
    // behind.
    std::optional<std::vector<PlexDetailedItem>>& items = container.mediaContainer.metadata;
    // A missing list and an empty list are treated alike. This APIError is not a JSONError, so it
    // passes the callers' catch blocks without a log line.
    if (!items || items->empty()) throw APIError::invalidResponse();
    return std::move(items->front());
}

}  // namespace

PlexDetailedItem Client::getItemDetails(const PlexResource& server, const std::string& ratingKey,
                                        bool includePreferences, bool includeGuids, bool includeExtras,
                                        const std::optional<std::string>& userToken,
                                        std::optional<int64_t> managedUserId) const {
    std::vector<QueryItem> query;
    if (includePreferences) query.push_back({"includePreferences", "1"});
    if (includeGuids) query.push_back({"includeGuids", "1"});
    if (includeExtras) query.push_back({"includeExtras", "1"});
    const std::string url = serverAddress(connectionURI(server), itemPath(ratingKey), query);
    // A given user token replaces the server's token entirely; the managed user id is added as one
    // more header after the frame headers.
    HttpHeaders headers = frameHeaders(userToken ? *userToken : tokenFor(server));
    if (managedUserId) headers.emplace_back("X-Plex-User-ID", std::to_string(*managedUserId));
    const HttpResponse response = send(makeRequest("GET", url, std::move(headers)));
    requireStatus(response, {200});
    try {
        return firstItem(JSONDecoding::decodeBody<DetailedItemContainer>(response.body));
    } catch (const JSONError& error) {
        Logger::shared().warning("getItemDetails decode error for " + ratingKey + ": " + error.message(),
                                 LogCategory::api);
        throw APIError::invalidResponse();
    }
}

DetailedItemWithJSON Client::getItemDetailsWithRawJSON(const PlexResource& server, const std::string& ratingKey,
                                                       bool includeExtras) const {
    std::vector<QueryItem> query;
    if (includeExtras) query.push_back({"includeExtras", "1"});
    const HttpResponse response = exchangeWithServer(server, "GET", itemPath(ratingKey), query, {200});

    // The body is parsed once with exceptions off; text that is not JSON fails the shape check
    // below as invalidResponse.
    const nlohmann::json document = nlohmann::json::parse(response.body, nullptr, false);
    const nlohmann::json* container =
        document.is_object() && document.contains("MediaContainer") ? &document["MediaContainer"] : nullptr;
    const nlohmann::json* items = container != nullptr && container->is_object() && container->contains("Metadata")
                                      ? &(*container)["Metadata"]
                                      : nullptr;
    // The raw shape is checked first so the serialized text is exactly the first Metadata element,
    // the same one firstItem returns.
    if (items == nullptr || !items->is_array() || items->empty() || !items->front().is_object()) {
        throw APIError::invalidResponse();
    }
    std::string rawJSON = JSONDecoding::serialize(items->front());
    try {
        // Decoding from the parsed document avoids parsing the body a second time.
        return {firstItem(JSONDecoding::decode<DetailedItemContainer>(document)), std::move(rawJSON)};
    } catch (const JSONError& error) {
        Logger::shared().warning("getItemDetailsWithRawJSON decode error for " + ratingKey + ": " + error.message(),
                                 LogCategory::api);
        throw APIError::invalidResponse();
    }
}

}  // namespace korvessa::PlexAPI
