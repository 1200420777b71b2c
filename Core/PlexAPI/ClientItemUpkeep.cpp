/*
 * Single edits on one library item of a server: summary, metadata refresh, position inside a
 * collection, per-item preferences and artwork upload. Each call joins the connection address with
 * keys passed through serverSegment and sends the server's token in headers, never in the address.
 * The calls differ in how they read the answer. updateSummary and uploadImage require status 200
 * through requireStatus, and refreshMetadata passes 200 as the accepted status to
 * exchangeWithServer. moveCollectionItem treats any other status as invalidResponse.
 * putItemPreferences returns the raw status so updateItemPreferences can branch on 400.
 */
#include "Foundation/UnicodeText.h"
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

namespace korvessa::PlexAPI {

using namespace ClientFrame;

void Client::updateSummary(const PlexResource& server, const std::string& ratingKey, const std::string& summary,
                           const std::optional<std::string>& locked) const {
    std::vector<QueryItem> query{{"summary.value", summary}};
    // The lock flag is sent only when given and is passed as text unchanged; updateMetadata
    // supplies "1" or "0".
    if (locked) query.push_back({"summary.locked", *locked});
    const std::string url = serverAddress(connectionURI(server), "/library/metadata/" + serverSegment(ratingKey), query);
    // A refused summary is a failed edit: the long metadata edit relies on this answer.
    requireStatus(send(makeRequest("PUT", url, frameHeaders(tokenFor(server)))), {200});
}

void Client::refreshMetadata(const PlexResource& server, const std::string& ratingKey) const {
    exchangeWithServer(server, "PUT", "/library/metadata/" + serverSegment(ratingKey) + "/refresh", {}, {200});
}

void Client::moveCollectionItem(const PlexResource& server, const std::string& collectionKey,
                                const std::string& itemKey, const std::optional<std::string>& after) const {
    std::vector<QueryItem> query;
    // Without `after` no position is sent.
    if (after) query.push_back({"after", *after});
    const std::string path =
        "/library/collections/" + serverSegment(collectionKey) + "/items/" + serverSegment(itemKey) + "/move";
    const std::string url = serverAddress(connectionURI(server), path, query);
    const HttpResponse response = sendPassingTransportErrors(makeRequest("PUT", url, frameHeaders(tokenFor(server))));
    // Any status but 200, including an answer that is not HTTP, becomes invalidResponse rather
    // than httpError.
    if (response.status != 200) throw APIError::invalidResponse();
}

// Takes the connection address and token directly instead of a server, so updateItemPreferences
// can reuse the ones it read once across all its retries.
int Client::putItemPreferences(const std::string& uri, const std::string& ratingKey,
                               const std::map<std::string, std::string>& preferences, const std::string& token) const {
    std::vector<QueryItem> query;
    // Each preference becomes one query item named by its id, in the map's key order.
    for (const auto& [id, value] : preferences) query.push_back({id, value});
    const std::string url = serverAddress(uri, "/library/metadata/" + serverSegment(ratingKey) + "/prefs", query);
    const HttpResponse response = sendPassingTransportErrors(makeRequest("PUT", url, frameHeaders(token)));
    // Only answers outside 100 to 999 throw, so the returned status is always an HTTP code that
    // the caller must check itself.
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    return response.status;
}

void Client::uploadImage(const PlexResource& server, const std::string& ratingKey, const std::string& element,
                         const std::string& data, const std::string& filename) const {
    const std::string path = "/library/metadata/" + serverSegment(ratingKey) + "/" + serverSegment(element);
    const std::string url = serverAddress(connectionURI(server), path);
    // The server takes the type from the header alone; only the name's extension is looked at.
    const std::string contentType = UnicodeText::lowercased(filename).ends_with(".png") ? "image/png" : "image/jpeg";
    // Built by hand instead of with frameHeaders because the upload needs a Content-Type and
    // carries no Accept entry.
    const HttpHeaders headers{{"X-Plex-Token", tokenFor(server)},
                              {"Content-Type", contentType},
                              {"X-Plex-Client-Identifier", std::string(kClientIdentifier)},
                              {"X-Plex-Product", std::string(kProduct)},
                              {"X-Plex-Version", std::string(kVersion)}};
    requireStatus(send(makeRequest("POST", url, headers, data)), {200});
}

}  // namespace korvessa::PlexAPI
