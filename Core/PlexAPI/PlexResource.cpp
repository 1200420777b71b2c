/*
 * Decodes account-service resources and their connections from JSON, and picks the connection a
 * server is reached by. preferredConnection ranks the decoded connections by locality, by the
 * direct-connection domain and by https. When useSecureConnection is set, it can rewrite a
 * plain-http local address to https.
 */
#include "PlexAPI/PlexResource.h"

#include "PlexAPI/JSONDecoding.h"
#include "PlexAPI/ServiceAddresses.h"

#include <algorithm>

namespace korvessa::PlexAPI {

namespace {

// A connection counts as https if either its protocol or its URI says so, since "protocol" may be
// absent.
bool isSecure(const PlexResource::Connection& connection) {
    return connection.protocol == "https" || connection.uri.starts_with("https://");
}

std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

PlexResource::Connection PlexResource::Connection::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .uri = required<std::string>(value, "uri"),
        .local = required<bool>(value, "local"),
        .protocol = optional<std::string>(value, "protocol"),
    };
}

PlexResource PlexResource::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .name = required<std::string>(value, "name"),
        .product = defaultedText(value, "product"),
        .productVersion = defaultedText(value, "productVersion"),
        .platform = defaultedText(value, "platform"),
        .platformVersion = defaultedText(value, "platformVersion"),
        .device = required<std::string>(value, "device"),
        .clientIdentifier = required<std::string>(value, "clientIdentifier"),
        .provides = required<std::string>(value, "provides"),
        .owned = required<bool>(value, "owned"),
        .accessToken = optional<std::string>(value, "accessToken"),
        .connections = required<std::vector<Connection>>(value, "connections"),
    };
}

std::optional<PlexResource::Connection> PlexResource::preferredConnection() const {
    // The leading dot means only a URI containing ".domain" matches, not one where the domain text
    // follows some other character.
    const std::string directDomain = "." + directConnectionDomain();
    const auto localOutsideDirectDomain = std::find_if(connections.begin(), connections.end(), [&](const auto& c) {
        return c.local && c.uri.find(directDomain) == std::string::npos;
    });
    if (localOutsideDirectDomain != connections.end()) {
        // Returned as is when https is not required or the connection already is https. Otherwise
        // a rewritten copy is returned, and the stored connections stay untouched.
        if (!useSecureConnection || isSecure(*localOutsideDirectDomain)) return *localOutsideDirectDomain;
        Connection secure = *localOutsideDirectDomain;
        secure.uri = replacingAll(std::move(secure.uri), "http://", "https://");
        secure.protocol = "https";
        return secure;
    }
    // No local address lies outside the direct domain, so the order falls back to any local one,
    // then the first https one, then the first of all.
    const auto local = std::find_if(connections.begin(), connections.end(), [](const auto& c) { return c.local; });
    if (local != connections.end()) return *local;
    const auto secure = std::find_if(connections.begin(), connections.end(), isSecure);
    if (secure != connections.end()) return *secure;
    if (connections.empty()) return std::nullopt;
    return connections.front();
}

// This is a substring test, so a "provides" text such as "client,server" also counts.
bool PlexResource::providesServer() const {
    return provides.find("server") != std::string::npos;
}

}  // namespace korvessa::PlexAPI
