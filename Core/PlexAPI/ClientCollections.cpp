/*
 * Client methods for a server's collections: listing a section's collections, reading one
 * collection and its items, editing its metadata, reordering its items and deleting it. Reads
 * parse the body with nlohmann's non-throwing parse and hand the result to decodeCollectionAnswer.
 * That helper turns every decode failure, including text that is not JSON, into an HTTP error with
 * status 200 and a prefixed message. Writes go through exchangeWithServer or requireStatus with
 * the statuses they accept.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

#include <nlohmann/json.hpp>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

namespace {

// Collection answers that do not decode say why in the error, for the collection screens.
template <typename T>
T decodeCollectionAnswer(const nlohmann::json& document, const std::string& failure) {
    try {
        // A non-throwing parse marks unparseable text as discarded. Raising malformedData here
        // sends it to the same catch as any other decode failure.
        if (document.is_discarded()) throw JSONError(JSONError::Case::malformedData, {});
        return JSONDecoding::decode<T>(document);
    } catch (const JSONError& error) {
        // Status 200 is kept because the server did answer. The message is the caller's prefix
        // followed by the decoder's own text.
        throw APIError::httpError(200, failure + error.message());
    }
}

}  // namespace

std::vector<PlexCollection> Client::getCollections(const PlexResource& server, const std::string& sectionKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/sections/" + serverSegment(sectionKey) + "/collections", {}, {200});
    // The false argument stops parse from throwing, leaving malformed bodies to the check in
    // decodeCollectionAnswer.
    const nlohmann::json document = nlohmann::json::parse(response.body, nullptr, false);
    // A section without collections answers with a bare container.
    if (document.is_object()) {
        const auto container = document.find("MediaContainer");
        // A MediaContainer object with no Metadata key returns an empty list without decoding. Any
        // other shape, including a non-object document, goes to the decoder.
        if (container != document.end() && container->is_object() && !container->contains("Metadata")) return {};
    }
    return decodeCollectionAnswer<CollectionsContainer>(document, "Collections decode failed: ")
        .mediaContainer.metadata.value_or(std::vector<PlexCollection>{});
}

PlexCollection Client::getCollection(const PlexResource& server, const std::string& ratingKey) const {
    const HttpResponse response = exchangeWithServer(server, "GET", "/library/metadata/" + serverSegment(ratingKey),
                                                     {{"includePreferences", "1"}}, {200});
    std::optional<std::vector<PlexCollection>> collections =
        decodeCollectionAnswer<CollectionsContainer>(nlohmann::json::parse(response.body, nullptr, false),
                                                     "Collection decode failed: ")
            .mediaContainer.metadata;
    // A missing or empty Metadata list means itemNotFound. Otherwise only the first entry is
    // returned.
    if (!collections || collections->empty()) throw APIError::itemNotFound();
    return std::move(collections->front());
}

std::vector<PlexMediaItem> Client::getCollectionItems(const PlexResource& server, const std::string& collectionKey,
                                                      bool includeGuids) const {
    std::vector<QueryItem> query;
    // includeGuids is sent only when asked for, so the default reply leaves it out.
    if (includeGuids) query.push_back({"includeGuids", "1"});
    const HttpResponse response = exchangeWithServer(
        server, "GET", "/library/metadata/" + serverSegment(collectionKey) + "/children", query, {200});
    return decodeCollectionAnswer<ItemsContainer>(nlohmann::json::parse(response.body, nullptr, false),
                                                  "Collection items decode failed: ")
        .mediaContainer.metadata.value_or(std::vector<PlexMediaItem>{});
}

void Client::updateCollection(const PlexResource& server, const std::string& ratingKey,
                              const std::optional<std::string>& title, const std::optional<std::string>& titleSort,
                              const std::optional<std::string>& summary,
                              const std::optional<std::string>& contentRating,
                              const std::optional<std::vector<std::string>>& labels,
                              const std::optional<std::set<std::string>>& lockedFields) const {
    const std::string path = "/library/metadata/" + serverSegment(ratingKey);
    (void)serverAddress(connectionURI(server), path);
    std::vector<QueryItem> query;
    if (title) query.push_back({"title.value", *title});
    if (titleSort) {
        query.push_back({"titleSort.value", *titleSort});
        // A sort title that was set by hand stays put unless the caller knows it was never locked.
        query.push_back({"titleSort.locked", !lockedFields || lockedFields->contains("titleSort") ? "1" : "0"});
    }
    if (summary) query.push_back({"summary.value", *summary});
    if (contentRating) query.push_back({"contentRating.value", *contentRating});
    if (labels) {
        for (std::size_t index = 0; index < labels->size(); ++index) {
            // Each label becomes its own indexed item: ["a","b"] gives label[0].tag.tag=a and
            // label[1].tag.tag=b. An empty vector adds nothing.
            query.push_back({"label[" + std::to_string(index) + "].tag.tag", (*labels)[index]});
        }
    }
    // With no field given, no request is sent at all.
    if (query.empty()) return;
    exchangeWithServer(server, "PUT", path, query, {200});
}

void Client::reorderCollectionItems(const PlexResource& server, const std::string& collectionKey,
                                    const std::vector<std::string>& orderedKeys) const {
    // Each key is moved to sit after the one before it, one request per key. For [a,b,c], a is
    // moved with no anchor, then b after a, then c after b.
    for (std::size_t index = 0; index < orderedKeys.size(); ++index) {
        const std::optional<std::string> after =
            index == 0 ? std::nullopt : std::optional<std::string>(orderedKeys[index - 1]);
        moveCollectionItem(server, collectionKey, orderedKeys[index], after);
    }
}

void Client::deleteCollection(const PlexResource& server, const std::string& ratingKey) const {
    const std::string url = serverAddress(connectionURI(server), "/library/collections/" + serverSegment(ratingKey));
    // Both 200 and 204 count as a successful delete.
    requireStatus(send(makeRequest("DELETE", url, frameHeaders(tokenFor(server), false))), {200, 204});
}

}  // namespace korvessa::PlexAPI
