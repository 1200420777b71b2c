/*
 * Holds the client's token, transport and settings, along with the plumbing its calls share:
 * choosing the token for a server, sending a request with transfer failures turned into
 * networkError, and the standard exchange with a server.
 */
#include "PlexAPI/Client.h"

#include "Foundation/CurlTransport.h"
#include "PlexAPI/ClientFrame.h"

#include <utility>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

std::shared_ptr<HttpTransport> Client::sharedTransport() {
    // A function-local static is built once, thread-safely, on the first call, and every client
    // built with the default argument shares it.
    static const std::shared_ptr<HttpTransport> transport = std::make_shared<CurlTransport>();
    return transport;
}

Client::Client(std::string token, std::shared_ptr<HttpTransport> transport, ClientSettings settings)
    : token_(std::move(token)), transport_(std::move(transport)), settings_(std::move(settings)) {}

Client Client::withToken(std::string token) const { return Client(std::move(token), transport_, settings_); }

const std::string& Client::tokenFor(const PlexResource& server) const {
    // The returned reference points into either the server or this client, so it must not outlive
    // whichever one it came from.
    return server.accessToken ? *server.accessToken : token_;
}

HttpResponse Client::send(const HttpRequest& request) const {
    try {
        return transport_->send(request);
    } catch (const TransportError& error) {
        throw APIError::networkError(error.message());
    }
}

HttpResponse Client::exchangeWithServer(const PlexResource& server, const std::string& method,
                                        const std::string& path, const std::vector<QueryItem>& query,
                                        std::initializer_list<int> accepted) const {
    const std::string url = serverAddress(connectionURI(server), path, query);
    // The token travels in the frame's headers, not in the address, and a status outside
    // `accepted` throws before any response is returned.
    HttpResponse response = send(makeRequest(method, url, frameHeaders(tokenFor(server))));
    requireStatus(response, accepted);
    return response;
}

HttpResponse Client::sendPassingTransportErrors(const HttpRequest& request) const { return transport_->send(request); }

}  // namespace korvessa::PlexAPI
