/*
 * Lists the account's resources, keeps only those that provide a server, and probes the preferred
 * connection of each plain-http server in turn. A probe is a GET of /identity on that connection.
 * A server whose probe fails at the transport level is flagged to use a secure connection.
 * getServerVersion reads the same /identity answer as JSON and turns every failure into an absent
 * version rather than an exception. Both build their address through addressOn, so the server's
 * token only goes to that connection's own host.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

#include <algorithm>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

std::vector<PlexResource> Client::findServers() const {
    std::vector<PlexResource> servers = getResources();
    // Non-server resources are dropped before the empty check, so an account with only players
    // still ends in noServersFound and no probe is sent.
    std::erase_if(servers, [](const PlexResource& resource) { return !resource.providesServer(); });
    if (servers.empty()) throw APIError::noServersFound();
    // One probe at a time, in order: a plain-http server that does not answer is reached
    // over https from now on.
    for (PlexResource& server : servers) {
        const std::optional<PlexResource::Connection> connection = server.preferredConnection();
        // Skipped are servers with no preferred connection and connections already on https,
        // whether the protocol field or the address scheme says so.
        if (!connection || connection->protocol == "https" || connection->uri.starts_with("https://")) continue;
        // An address that addressOn refuses is left unprobed and keeps its current flag.
        const std::optional<std::string> url = addressOn(connection->uri, "/identity");
        if (!url) continue;
        try {
            (void)transport_->send(makeRequest("GET", *url, {{"X-Plex-Token", tokenFor(server)}}, {},
                                               settings_.identityTimeout));
        } catch (const TransportError&) {
            // Only a TransportError sets the flag. Any HTTP answer, even an error status, counts
            // as reachable because the response is discarded; other exception types leave the
            // function.
            server.useSecureConnection = true;
        }
    }
    // The flags are set on this returned vector of copies, so callers must use it rather than a
    // fresh getResources result.
    return servers;
}

std::optional<PlexServerVersion> Client::getServerVersion(const PlexResource& server) const {
    const std::optional<PlexResource::Connection> connection = server.preferredConnection();
    if (!connection) return std::nullopt;
    const std::optional<std::string> url = addressOn(connection->uri, "/identity");
    if (!url) return std::nullopt;
    HttpResponse response;
    try {
        response = transport_->send(makeRequest(
            "GET", *url, {{"X-Plex-Token", tokenFor(server)}, {"Accept", "application/json"}}, {},
            settings_.identityTimeout));
    } catch (const TransportError&) {
        return std::nullopt;
    }
    // The status is not looked at: a body of the right shape is enough.
    const nlohmann::json identity = nlohmann::json::parse(response.body, nullptr, false);
    if (!identity.is_object()) return std::nullopt;
    const auto container = identity.find("MediaContainer");
    if (container == identity.end() || !container->is_object()) return std::nullopt;
    const auto version = container->find("version");
    // A version given as a number or null gives absent just like a missing one; only a JSON string
    // reaches the parser.
    if (version == container->end() || !version->is_string()) return std::nullopt;
    return PlexServerVersion::parse(version->get_ref<const std::string&>());
}

}  // namespace korvessa::PlexAPI
