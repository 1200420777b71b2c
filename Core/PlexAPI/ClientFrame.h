#pragma once

// What every request of PlexAPI::Client has in common. Included by the client's .cpp files only.

#include "Foundation/HttpTransport.h"
#include "PlexAPI/APIError.h"
#include "PlexAPI/JSONDecoding.h"
#include "PlexAPI/PlexResource.h"
#include "PlexAPI/URL.h"

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa::PlexAPI::ClientFrame {

inline constexpr std::string_view kClientIdentifier = "Korvessa";
inline constexpr std::string_view kProduct = "Korvessa";
inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::chrono::milliseconds kRequestTimeout = std::chrono::seconds(60);

// "X-Plex-Token", then "Accept: application/json" when asked for, then the client identifier,
// product and version.
[[nodiscard]] HttpHeaders frameHeaders(const std::string& token, bool withAccept = true);

[[nodiscard]] HttpRequest makeRequest(std::string method, std::string url, HttpHeaders headers,
                                      std::string body = {}, std::chrono::milliseconds timeout = kRequestTimeout);

// The address of the server's preferred connection; serverConnectionFailed when it has none.
[[nodiscard]] std::string connectionURI(const PlexResource& server);

// A key or name from outside as one path segment of a server address; a "." or ".." segment
// throws serverConnectionFailed.
[[nodiscard]] std::string serverSegment(std::string_view text);
// The same for account-service addresses, where a malformed address is invalidResponse.
[[nodiscard]] std::string accountSegment(std::string_view text);

// `base` + `path` with the query items, provided it forms an http or https address on the
// same scheme, host and port as `base`; otherwise absent.
[[nodiscard]] std::optional<std::string> addressOn(std::string_view base, std::string_view path,
                                                   const std::vector<QueryItem>& query = {});
// addressOn for a server connection: serverConnectionFailed when absent.
[[nodiscard]] std::string serverAddress(std::string_view connectionURI, std::string_view path,
                                        const std::vector<QueryItem>& query = {});
// addressOn for the account service: invalidResponse when absent.
[[nodiscard]] std::string accountAddress(std::string_view base, std::string_view path,
                                         const std::vector<QueryItem>& query = {});

// Whether the transport's answer is an HTTP answer at all.
[[nodiscard]] bool isHTTPAnswer(const HttpResponse& response) noexcept;

// invalidResponse for an answer that is not HTTP; httpError (no message) for a status
// outside `accepted`.
void requireStatus(const HttpResponse& response, std::initializer_list<int> accepted);

// The body decoded as T; a body that does not fit is invalidResponse.
template <typename T>
[[nodiscard]] T decodeAnswer(std::string_view body) {
    try {
        return JSONDecoding::decodeBody<T>(body);
    } catch (const JSONError&) {
        throw APIError::invalidResponse();
    }
}

// A service's answer text for an error message, with the token cut out should the service
// echo it: the message may reach the user and the logs.
[[nodiscard]] std::string answerText(const std::string& body, const std::string& token);

}  // namespace korvessa::PlexAPI::ClientFrame
