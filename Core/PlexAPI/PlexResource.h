#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// A media server as the account service lists it.
struct PlexResource {
    struct Connection {
        std::string uri;
        bool local = false;
        std::optional<std::string> protocol;

        bool operator==(const Connection&) const = default;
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
};

}  // namespace korvessa::PlexAPI
