#pragma once

#include "Foundation/KorvessaError.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvessa {

// Header fields in the order they are sent or were received; a name may occur more than once.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One HTTP exchange as the caller describes it. Headers go out in this order (the transport
// adds only "Host", "Content-Length" and "Accept-Encoding" of its own). The body is bytes, not
// necessarily UTF-8; it is sent for every method other than GET and HEAD, even when empty.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    // The limit for the whole exchange: connecting, sending and receiving the answer.
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};

    bool operator==(const HttpRequest&) const = default;
};

// An answer of any status; the transport never judges the status.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;  // the final answer's fields, in the order received
    std::string body;     // decoded when the server compressed it

    bool operator==(const HttpResponse&) const = default;

    // The first field of that name, compared without regard to case.
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

// A transfer that brought no answer. message() is the transfer library's description of
// what went wrong; it names host and port at most, never the address's query or a header.
class TransportError : public KorvessaError {
public:
    enum class Case {
        invalidRequest,     // the address or a header cannot be sent (malformed, not http or https)
        cannotResolveHost,  // the host name has no address
        cannotConnect,      // refused or unreachable
        timedOut,           // the request's time-out passed
        tlsFailed,          // handshake failed or the certificate was not trusted
        connectionLost,     // the connection broke before the answer was complete
        cancelled,          // the caller's stop token asked to stop
        other,
    };

    TransportError(Case errorCase, std::string message);

    [[nodiscard]] Case errorCase() const noexcept { return case_; }

private:
    Case case_;
};

// Sends one request and waits for the whole answer. Implementations say whether an instance
// may be used from several threads at once.
class HttpTransport {
public:
    HttpTransport() = default;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;
    HttpTransport(HttpTransport&&) = delete;
    HttpTransport& operator=(HttpTransport&&) = delete;
    virtual ~HttpTransport() = default;

    // Returns the answer whatever its status; throws TransportError when there is none.
    // A stop request on `stop` ends the transfer early with TransportError::Case::cancelled.
    [[nodiscard]] HttpResponse send(const HttpRequest& request, std::stop_token stop = {}) {
        return perform(request, std::move(stop));
    }

protected:
    [[nodiscard]] virtual HttpResponse perform(const HttpRequest& request, std::stop_token stop) = 0;
};

// Field names compare without regard to ASCII case (RFC 9110).
[[nodiscard]] bool httpFieldNamesEqual(std::string_view a, std::string_view b) noexcept;

// The address with the value of every "X-Plex-Token" query item (name compared without
// regard to case, also when percent-encoded) replaced by "<redacted>": the only form in
// which an address may reach a log.
[[nodiscard]] std::string redactedURL(std::string_view url);

}  // namespace korvessa
