/*
 * Picks the server a job works on, matching names case-insensitively through
 * UnicodeText::lowercased. select tries the preferred name, throwing SelectionError with every
 * available name when it is missing; then the configured default, printing a warning to standard
 * output when it is missing; then the fallback. preferredServerName gives a name without throwing.
 */
#include "Foundation/ServerSelector.h"

#include "Foundation/UnicodeText.h"

#include <algorithm>
#include <iostream>

namespace korvessa::ServerSelector {

using PlexAPI::PlexResource;

namespace {

std::string describeMissing(const std::string& name, const std::vector<std::string>& available) {
    std::string text = "Server '" + name + "' not found.";
    // For "x" with servers "a" and "b": "Server 'x' not found. Available: a, b"; with no servers
    // the list part is left out.
    for (std::size_t i = 0; i < available.size(); ++i) text += (i == 0 ? " Available: " : ", ") + available[i];
    return text;
}

// When several names differ only in case, the first in the list wins.
const PlexResource* findNamed(const std::vector<PlexResource>& servers, const std::string& name) {
    const std::string wanted = UnicodeText::lowercased(name);
    const auto found = std::find_if(servers.begin(), servers.end(), [&](const PlexResource& server) {
        return UnicodeText::lowercased(server.name) == wanted;
    });
    return found != servers.end() ? &*found : nullptr;
}

// The first owned server, else the first server, else nullptr for an empty list.
const PlexResource* fallback(const std::vector<PlexResource>& servers) {
    const auto owned = std::find_if(servers.begin(), servers.end(), [](const PlexResource& s) { return s.owned; });
    if (owned != servers.end()) return &*owned;
    return servers.empty() ? nullptr : &servers.front();
}

}  // namespace

SelectionError::SelectionError(std::string name, std::vector<std::string> available)
    : KorvessaError(describeMissing(name, available)),
      case_(Case::serverNotFound),
      name_(std::move(name)),
      available_(std::move(available)) {}

SelectionError::SelectionError() : KorvessaError("No servers available."), case_(Case::noServers) {}

PlexResource select(const std::vector<PlexResource>& servers, const std::optional<std::string>& preferredName,
                    const AppConfiguration& configuration) {
    if (preferredName) {
        if (const PlexResource* server = findNamed(servers, *preferredName)) return *server;
        std::vector<std::string> names;
        // Names are listed in the order the servers were given.
        for (const PlexResource& server : servers) names.push_back(server.name);
        throw SelectionError(*preferredName, std::move(names));
    }
    if (configuration.defaultServerName) {
        if (const PlexResource* server = findNamed(servers, *configuration.defaultServerName)) return *server;
        std::cout << "Warning: Configured default server '" << *configuration.defaultServerName
                  << "' not found. Using fallback." << std::endl;
    }
    if (const PlexResource* server = fallback(servers)) return *server;
    throw SelectionError();
}

std::string preferredServerName(const std::vector<PlexResource>& servers, const AppConfiguration& configuration) {
    // The configured default is returned as is, without checking that it exists among the servers.
    if (configuration.defaultServerName) return *configuration.defaultServerName;
    if (const PlexResource* server = fallback(servers)) return server->name;
    // Reached only with no configured default and an empty server list.
    return "None";
}

}  // namespace korvessa::ServerSelector

