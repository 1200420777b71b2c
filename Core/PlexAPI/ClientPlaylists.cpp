/*
 * Lists, creates, edits and fills playlists on a server. Both listing methods parse the body
 * themselves, so a container with no "Metadata" gives an empty list without any decoding. They
 * then map decoding failures to their own errors: getPlaylists to httpError with status 0 and a
 * text naming the fault and its path, and getPlaylistItems to invalidResponse. updatePlaylist and
 * createPlaylist send their values as query parameters. addItemsToPlaylist sends one PUT per item
 * and returns how many the server accepted instead of failing.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

#include <nlohmann/json.hpp>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

namespace {

// A listing whose container has no "Metadata" key holds nothing and needs no decoding.
bool isEmptyListing(const nlohmann::json& document) {
    // A non-object document, including a discarded parse result, is not counted as empty, so it
    // goes on to decoding and fails there.
    if (!document.is_object()) return false;
    const auto container = document.find("MediaContainer");
    return container != document.end() && container->is_object() && !container->contains("Metadata");
}

// "expected an integer" -> "integer".
std::string expectedType(const std::string& detail) {
    std::string_view type = detail;
    // Each prefix is stripped at most once and in this order: "expected a string" becomes "a
    // string", "an " does not match, then "a " leaves "string".
    for (const std::string_view prefix : {"expected ", "an ", "a "}) {
        if (type.starts_with(prefix)) type.remove_prefix(prefix.size());
    }
    return std::string(type);
}

// The one-line description of a playlist listing that does not decode, naming the kind of
// fault and where it lies.
std::string playlistDecodingDescription(const JSONError& error) {
    switch (error.errorCase()) {
        case JSONError::Case::wrongType:
            return "Type mismatch for " + expectedType(error.detail()) + " at " + error.path();
        case JSONError::Case::nullValue:
            return "Value not found for " + expectedType(error.detail()) + " at " + error.path();
        case JSONError::Case::missingKey: {
            // Only the last path component names the key: "MediaContainer.Metadata.title" gives
            // "Missing key: title", and a path with no dot is used whole.
            const std::size_t dot = error.path().rfind('.');
            return "Missing key: " + (dot == std::string::npos ? error.path() : error.path().substr(dot + 1));
        }
        case JSONError::Case::malformedData: return "Data corrupted at " + error.path();
        // Has no description of its own and falls out of the switch to the invalidResponse throw.
        case JSONError::Case::notEncodable: break;
    }
    throw APIError::invalidResponse();
}

}  // namespace

std::vector<PlexPlaylist> Client::getPlaylists(const PlexResource& server) const {
    const HttpResponse response = exchangeWithServer(server, "GET", "/playlists", {}, {200});
    // With exceptions disabled, malformed JSON gives a discarded value instead of throwing, so it
    // can be checked below.
    const nlohmann::json document = nlohmann::json::parse(response.body, nullptr, false);
    if (isEmptyListing(document)) return {};
    try {
        // Turning unparsable text into a malformedData JSONError routes it through the same
        // description path as decoding faults.
        if (document.is_discarded()) throw JSONError(JSONError::Case::malformedData, {});
        return JSONDecoding::decode<PlaylistsContainer>(document).mediaContainer.metadata.value_or(
            std::vector<PlexPlaylist>{});
    } catch (const JSONError& error) {
        // 0 stands in place of an HTTP status because the exchange itself succeeded; the message
        // carries the fault description.
        throw APIError::httpError(0, playlistDecodingDescription(error));
    }
}

std::vector<PlaylistMediaItem> Client::getPlaylistItems(const PlexResource& server,
                                                        const std::string& playlistKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/playlists/" + serverSegment(playlistKey) + "/items", {}, {200});
    const nlohmann::json document = nlohmann::json::parse(response.body, nullptr, false);
    if (isEmptyListing(document)) return {};
    try {
        // Any JSONError becomes a plain invalidResponse here, without the fault description that
        // getPlaylists builds.
        return JSONDecoding::decode<PlaylistItemsContainer>(document).mediaContainer.metadata.value_or(
            std::vector<PlaylistMediaItem>{});
    } catch (const JSONError&) {
        throw APIError::invalidResponse();
    }
}

void Client::updatePlaylist(const PlexResource& server, const std::string& ratingKey,
                            const std::optional<std::string>& title, const std::optional<std::string>& summary) const {
    const std::string path = "/library/metadata/" + serverSegment(ratingKey);
    (void)serverAddress(connectionURI(server), path);
    std::vector<QueryItem> query;
    // Each field is sent only when given, under its "<field>.value" parameter; with neither field,
    // no request is made.
    if (title) query.push_back({"title.value", *title});
    if (summary) query.push_back({"summary.value", *summary});
    if (query.empty()) return;
    exchangeWithServer(server, "PUT", path, query, {200});
}

std::string Client::createPlaylist(const PlexResource& server, const std::string& title, const std::string& type,
                                   const std::optional<std::string>& summary) const {
    // "smart" is always "0" and "uri" is always sent empty; "summary" is added only when given.
    std::vector<QueryItem> query{{"type", type}, {"title", title}, {"smart", "0"}, {"uri", ""}};
    if (summary) query.push_back({"summary", *summary});
    // Both 200 and 201 are accepted as success for the creation.
    const HttpResponse response = exchangeWithServer(server, "POST", "/playlists", query, {200, 201});
    std::optional<std::vector<CreatePlaylistResponse::PlaylistMetadata>> created =
        decodeAnswer<CreatePlaylistResponse>(response.body).mediaContainer.metadata;
    // Only the first created entry's ratingKey is returned; an answer listing none throws.
    if (!created || created->empty()) throw APIError::invalidResponse();
    return std::move(created->front().ratingKey);
}

int64_t Client::addItemsToPlaylist(const PlexResource& server, const std::string& playlistKey,
                                   const std::vector<std::string>& ratingKeys) const {
    // An empty list returns 0 without resolving the server's address or sending anything.
    if (ratingKeys.empty()) return 0;
    const std::string uri = connectionURI(server);
    const std::string path = "/playlists/" + serverSegment(playlistKey) + "/items";
    int64_t added = 0;
    for (const std::string& ratingKey : ratingKeys) {
        const std::optional<std::string> key = encodedPathSegment(ratingKey);
        const std::optional<std::string> machine = encodedPathSegment(server.clientIdentifier);
        // A key or machine identifier that cannot be encoded as a path segment skips that item,
        // and it is not counted.
        if (!key || !machine) continue;
        const std::string item = "server://" + *machine + "/com.plexapp.plugins.library/library/metadata/" + *key;
        const std::optional<std::string> url = addressOn(uri, path, {{"uri", item}});
        if (!url) continue;
        try {
            // Each item is sent as its own PUT. Only 200 or 201 counts, so with three keys, one of
            // which gets 404, the result is 2.
            const HttpResponse response =
                sendPassingTransportErrors(makeRequest("PUT", *url, frameHeaders(tokenFor(server))));
            if (response.status == 200 || response.status == 201) ++added;
        } catch (const TransportError&) {
            // The item stays out; the count tells the caller.
        }
    }
    return added;
}

}  // namespace korvessa::PlexAPI
