/*
 * Fetches a show's seasons, the episodes of one season, and all of a show's episodes from a media
 * server. Each call sends a GET to the item's "children" path, or "allLeaves" for every episode,
 * through exchangeWithServer, accepting status 200 only. It then decodes the body as a container
 * and reads its optional metadata list.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

namespace korvessa::PlexAPI {

using namespace ClientFrame;

std::vector<PlexSeason> Client::getSeasons(const PlexResource& server, const std::string& showKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/metadata/" + serverSegment(showKey) + "/children", {}, {200});
    // When the container has no metadata list, the result is an empty vector, not an error.
    return decodeAnswer<SeasonsContainer>(response.body).mediaContainer.metadata.value_or(std::vector<PlexSeason>{});
}

std::vector<PlexEpisode> Client::getEpisodes(const PlexResource& server, const std::string& seasonKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/metadata/" + serverSegment(seasonKey) + "/children", {}, {200});
    return decodeAnswer<EpisodesContainer>(response.body).mediaContainer.metadata.value_or(std::vector<PlexEpisode>{});
}

std::vector<PlexEpisode> Client::getAllEpisodes(const PlexResource& server, const std::string& showKey) const {
    const HttpResponse response =
        exchangeWithServer(server, "GET", "/library/metadata/" + serverSegment(showKey) + "/allLeaves", {}, {200});
    return decodeAnswer<EpisodesContainer>(response.body).mediaContainer.metadata.value_or(std::vector<PlexEpisode>{});
}

}  // namespace korvessa::PlexAPI
