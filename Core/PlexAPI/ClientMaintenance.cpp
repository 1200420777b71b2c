/*
 * Server housekeeping commands, each one exchangeWithServer call that accepts only status 200:
 * section refresh (forced or limited to one path), index deletion, emptying a section's trash,
 * bundle cleanup and database optimisation. Section keys go through serverSegment, so each stays a
 * single path segment.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

namespace korvessa::PlexAPI {

using namespace ClientFrame;

void Client::refreshLibrary(const PlexResource& server, const std::string& sectionKey, bool force) const {
    // The token goes in the header only, never into an address that may be logged.
    std::vector<QueryItem> query;
    if (force) query.push_back({"force", "1"});
    exchangeWithServer(server, "GET", "/library/sections/" + serverSegment(sectionKey) + "/refresh", query, {200});
}

void Client::scanLibraryPath(const PlexResource& server, const std::string& sectionKey,
                             const std::optional<std::string>& path) const {
    std::vector<QueryItem> query;
    // This uses the same refresh endpoint as refreshLibrary; without a path it sends the same
    // request as an unforced refresh.
    if (path) query.push_back({"path", *path});
    exchangeWithServer(server, "GET", "/library/sections/" + serverSegment(sectionKey) + "/refresh", query, {200});
}

void Client::deleteLibraryIndexes(const PlexResource& server, const std::string& sectionKey) const {
    exchangeWithServer(server, "DELETE", "/library/sections/" + serverSegment(sectionKey) + "/indexes", {}, {200});
}

void Client::emptyTrash(const PlexResource& server, const std::string& sectionKey) const {
    exchangeWithServer(server, "PUT", "/library/sections/" + serverSegment(sectionKey) + "/emptyTrash", {}, {200});
}

void Client::cleanBundles(const PlexResource& server) const {
    exchangeWithServer(server, "PUT", "/library/clean/bundles", {}, {200});
}

void Client::optimizeDatabase(const PlexResource& server) const {
    exchangeWithServer(server, "PUT", "/library/optimize", {}, {200});
}

}  // namespace korvessa::PlexAPI
