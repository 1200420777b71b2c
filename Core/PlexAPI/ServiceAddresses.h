#pragma once

#include <string>

namespace korvessa::PlexAPI {

// Where the account service lives. Each root is a scheme and host (and port), without a
// trailing "/"; the environment can point them elsewhere (tests use loopback fakes).
struct ServiceAddresses {
    std::string accountRoot;  // KORVESSA_ACCOUNT_URL, default "https://plex.tv"
    std::string clientsRoot;  // KORVESSA_CLIENTS_URL, default "https://clients.plex.tv"

    // The account service's version-2 API: accountRoot + "/api/v2".
    [[nodiscard]] std::string accountBaseURL() const { return accountRoot + "/api/v2"; }
    // The clients API, version 2: clientsRoot + "/api/v2".
    [[nodiscard]] std::string clientsBaseURL() const { return clientsRoot + "/api/v2"; }

    // The settings, read once on first use.
    [[nodiscard]] static const ServiceAddresses& fromEnvironment();
};

// The account service's domain for secure direct connections to a server
// (KORVESSA_DIRECT_DOMAIN, default "plex.direct"), read once on first use.
[[nodiscard]] const std::string& directConnectionDomain();

}  // namespace korvessa::PlexAPI
