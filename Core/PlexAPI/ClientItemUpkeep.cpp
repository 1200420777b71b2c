#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

namespace korvessa::PlexAPI {

using namespace ClientFrame;

void Client::updateSummary(const PlexResource& server, const std::string& ratingKey, const std::string& summary,
                           const std::optional<std::string>& locked) const {
    std::vector<QueryItem> query{{"summary.value", summary}};
    if (locked) query.push_back({"summary.locked", *locked});
    const std::string url =
        serverAddress(connectionURI(server), "/library/metadata/" + serverSegment(ratingKey), query);
    // Whatever the status: this write is the fallback of a larger edit that judges the outcome.
    if (!isHTTPAnswer(send(makeRequest("PUT", url, frameHeaders(tokenFor(server)))))) throw APIError::invalidResponse();
}

void Client::refreshMetadata(const PlexResource& server, const std::string& ratingKey) const {
    sendToServer(server, "PUT", "/library/metadata/" + serverSegment(ratingKey) + "/refresh", {}, {200});
}

void Client::moveCollectionItem(const PlexResource& server, const std::string& collectionKey,
                                const std::string& itemKey, const std::optional<std::string>& after) const {
    std::vector<QueryItem> query;
    if (after) query.push_back({"after", *after});
    const std::string path =
        "/library/collections/" + serverSegment(collectionKey) + "/items/" + serverSegment(itemKey) + "/move";
    const std::string url = serverAddress(connectionURI(server), path, query);
    const HttpResponse response = sendPassingTransportErrors(makeRequest("PUT", url, frameHeaders(tokenFor(server))));
    if (response.status != 200) throw APIError::invalidResponse();
}

int Client::putItemPreferences(const std::string& uri, const std::string& ratingKey,
                               const std::map<std::string, std::string>& preferences, const std::string& token) const {
    std::vector<QueryItem> query;
    query.reserve(preferences.size());
    for (const auto& [id, value] : preferences) query.push_back({id, value});
    const std::string url = serverAddress(uri, "/library/metadata/" + serverSegment(ratingKey) + "/prefs", query);
    const HttpResponse response = sendPassingTransportErrors(makeRequest("PUT", url, frameHeaders(token)));
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    return response.status;
}

}  // namespace korvessa::PlexAPI
