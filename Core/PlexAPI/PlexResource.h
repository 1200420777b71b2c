#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// A media server (or another device) as the account service lists it.
struct PlexResource {
    struct Connection {
        std::string uri;  // scheme, host and port; endpoint paths are appended to it
        bool local = false;
        std::optional<std::string> protocol;

        bool operator==(const Connection&) const = default;

        [[nodiscard]] static Connection fromJSON(const nlohmann::json& value);
    };

    std::string name;
    std::string product;
    std::string productVersion;
    std::string platform;
    std::string platformVersion;
    std::string device;
    std::string clientIdentifier;
    std::string provides;
    bool owned = false;
    std::optional<std::string> accessToken;
    std::vector<Connection> connections;
    // Set only by discovery, when the plain-http probe of the server got no answer.
    bool useSecureConnection = false;

    bool operator==(const PlexResource&) const = default;

    // Strict: "name", "device", "clientIdentifier", "provides", "owned" and "connections" are
    // required; the product and platform texts default to empty.
    [[nodiscard]] static PlexResource fromJSON(const nlohmann::json& value);

    // The one connection all traffic to this server uses: a local address outside the
    // direct-connection domain (switched to https when discovery asked for it), else any
    // local one, else the first https one, else the first; absent without connections.
    [[nodiscard]] std::optional<Connection> preferredConnection() const;

    // Whether the account service lists this resource as a media server.
    [[nodiscard]] bool providesServer() const;
};

}  // namespace korvessa::PlexAPI
