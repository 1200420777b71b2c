/*
 * Shared building blocks for every request the client sends: header sets, request records,
 * addresses that keep the token on the intended host, status checks and error text with the token
 * removed. The segment and address helpers come in pairs that share one check and differ only in
 * the APIError they throw: serverConnectionFailed for server connections, invalidResponse for the
 * account service. Callers usually chain connectionURI, serverSegment and serverAddress, then
 * makeRequest with frameHeaders, then requireStatus and decodeAnswer on the answer.
 */
#include "PlexAPI/ClientFrame.h"

#include "Foundation/UnicodeText.h"

#include <algorithm>
#include <utility>

namespace korvessa::PlexAPI::ClientFrame {

// With withAccept false only the Accept entry is left out; the token and the three identity
// entries are always present.
HttpHeaders frameHeaders(const std::string& token, bool withAccept) {
    HttpHeaders headers{{"X-Plex-Token", token}};
    if (withAccept) headers.emplace_back("Accept", "application/json");
    headers.emplace_back("X-Plex-Client-Identifier", kClientIdentifier);
    headers.emplace_back("X-Plex-Product", kProduct);
    headers.emplace_back("X-Plex-Version", kVersion);
    return headers;
}

// The string arguments are taken by value and moved into the record, so callers passing
// temporaries pay no extra copy.
HttpRequest makeRequest(std::string method, std::string url, HttpHeaders headers, std::string body,
                        std::chrono::milliseconds timeout) {
    return {.method = std::move(method),
            .url = std::move(url),
            .headers = std::move(headers),
            .body = std::move(body),
            .timeout = timeout};
}

std::string connectionURI(const PlexResource& server) {
    std::optional<PlexResource::Connection> connection = server.preferredConnection();
    if (!connection) throw APIError::serverConnectionFailed();
    // The optional is a local copy, so moving its address out leaves the server's own connection
    // untouched.
    return std::move(connection->uri);
}

std::string serverSegment(std::string_view text) {
    // Both segment helpers share this one check; only the error thrown on refusal differs.
    std::optional<std::string> segment = encodedPathSegment(text);
    if (!segment) throw APIError::serverConnectionFailed();
    return std::move(*segment);
}

std::string accountSegment(std::string_view text) {
    std::optional<std::string> segment = encodedPathSegment(text);
    if (!segment) throw APIError::invalidResponse();
    return std::move(*segment);
}

std::optional<std::string> addressOn(std::string_view base, std::string_view path, const std::vector<QueryItem>& query) {
    std::optional<std::string> url = makeURL(std::string(base) + std::string(path), query);
    if (!url) return std::nullopt;
    // The token travels with the request: it must reach the host it was chosen for.
    const std::optional<URLAuthority> expected = authorityOf(base);
    // A base whose authority cannot be read also gives absent, so an unparsable connection address
    // never yields a URL. A path that would move the joined text onto another host gives absent as
    // well.
    if (!expected || authorityOf(*url) != expected) return std::nullopt;
    return url;
}

std::string serverAddress(std::string_view connectionURI, std::string_view path, const std::vector<QueryItem>& query) {
    std::optional<std::string> url = addressOn(connectionURI, path, query);
    if (!url) throw APIError::serverConnectionFailed();
    return std::move(*url);
}

std::string accountAddress(std::string_view base, std::string_view path, const std::vector<QueryItem>& query) {
    std::optional<std::string> url = addressOn(base, path, query);
    if (!url) throw APIError::invalidResponse();
    return std::move(*url);
}

// A transport answer with status 0 or any value outside 100 to 999 is treated as no HTTP answer at
// all.
bool isHTTPAnswer(const HttpResponse& response) noexcept { return response.status >= 100 && response.status <= 999; }

void requireStatus(const HttpResponse& response, std::initializer_list<int> accepted) {
    // The non-HTTP check comes first, so a status of 0 becomes invalidResponse rather than
    // httpError(0).
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    if (std::find(accepted.begin(), accepted.end(), response.status) == accepted.end())
        throw APIError::httpError(response.status);
}

std::string answerText(const std::string& body, const std::string& token) {
    // Bodies that are not valid UTF-8 are replaced by a fixed phrase, so raw bytes never reach a
    // message.
    if (!UnicodeText::isValidUTF8(body)) return "no response body";
    std::string text = body;
    // This guard is needed because searching for an empty token would match at every position and
    // the loop below would never end.
    if (token.empty()) return text;
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
        text.replace(at, token.size(), "<redacted>");
    return text;
}

}  // namespace korvessa::PlexAPI::ClientFrame
