/*
 * Reads the account and clients service roots and the direct-connection domain from environment
 * settings with fixed fallbacks. Each is cached in a function-local static on first call, so later
 * environment changes are not seen.
 */
#include "PlexAPI/ServiceAddresses.h"

#include "Foundation/EnvironmentSetting.h"

namespace korvessa::PlexAPI {

namespace {

std::string withoutTrailingSlashes(std::string root) {
    while (root.ends_with('/')) root.pop_back();
    return root;
}

}  // namespace

const ServiceAddresses& ServiceAddresses::fromEnvironment() {
    static const ServiceAddresses addresses{
        .accountRoot = withoutTrailingSlashes(environmentSetting("KORVESSA_ACCOUNT_URL", "https://plex.tv")),
        .clientsRoot = withoutTrailingSlashes(environmentSetting("KORVESSA_CLIENTS_URL", "https://clients.plex.tv")),
    };
    return addresses;
}

const std::string& directConnectionDomain() {
    static const std::string domain = environmentSetting("KORVESSA_DIRECT_DOMAIN", "plex.direct");
    return domain;
}

}  // namespace korvessa::PlexAPI
