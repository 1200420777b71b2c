/*
 * Manages a server's library sections: reads and writes a section's preferences, deletes a
 * section, and creates one. Every call goes through exchangeWithServer with section keys encoded
 * by serverSegment. Reads decode the container's setting list, with an empty list when it is
 * absent. Writes send their values as query parameters and raise on any status outside the
 * accepted set.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

namespace korvessa::PlexAPI {

using namespace ClientFrame;

std::vector<LibraryPreferences::Setting> Client::getLibraryPreferences(const PlexResource& server,
                                                                       const std::string& sectionKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/sections/" + serverSegment(sectionKey) + "/prefs", {}, {200});
    return decodeAnswer<LibraryPrefsContainer>(response.body)
        .mediaContainer.setting.value_or(std::vector<LibraryPreferences::Setting>{});
}

void Client::setLibraryPreferences(const PlexResource& server, const std::string& sectionKey,
                                   const std::map<std::string, std::string>& preferences) const {
    const std::string path = "/library/sections/" + serverSegment(sectionKey) + "/prefs";
    // A server without a usable address fails even when there is nothing to write.
    (void)serverAddress(connectionURI(server), path);
    // An empty map returns only after the address check above, so no PUT is sent.
    if (preferences.empty()) return;
    std::vector<QueryItem> query;
    // std::map iterates in key order, so the parameters go out sorted by preference id, one
    // parameter per preference.
    for (const auto& [id, value] : preferences) query.push_back({id, value});
    exchangeWithServer(server, "PUT", path, query, {200});
}

void Client::deleteLibrarySection(const PlexResource& server, const std::string& sectionKey) const {
    // Only status 200 counts as a successful deletion.
    exchangeWithServer(server, "DELETE", "/library/sections/" + serverSegment(sectionKey), {}, {200});
}

void Client::createLibrary(const PlexResource& server, const std::string& name, const std::string& type,
                           const std::string& agent, const std::string& scanner, const std::string& language,
                           const std::vector<std::string>& locations,
                           const std::optional<std::map<std::string, std::string>>& preferences) const {
    std::vector<QueryItem> query{
        {"name", name}, {"type", type}, {"agent", agent}, {"scanner", scanner}, {"language", language}};
    // The server's movie agent needs its provider group named explicitly.
    if (type == "movie" && agent == "tv.plex.agents.movie") query.push_back({"metadataAgentProviderGroupId", "1"});
    // Each location becomes its own repeated "location" parameter, in the given order.
    for (const std::string& location : locations) query.push_back({"location", location});
    if (preferences) {
        // Each preference is wrapped as "prefs[id]", so id "x" with value "1" is sent as
        // prefs[x]=1.
        for (const auto& [id, value] : *preferences) query.push_back({"prefs[" + id + "]", value});
    }
    // Creation accepts 200 or 201.
    exchangeWithServer(server, "POST", "/library/sections", query, {200, 201});
}

}  // namespace korvessa::PlexAPI
