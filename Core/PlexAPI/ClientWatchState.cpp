/*
 * Marks an item watched and records a playback offset on a media server. Both calls build a GET
 * URL on the server's connection URI with the item key and the library identifier. They send it
 * with the given user token, or else the server's token, and add the user id header only when an
 * id is given. A status other than 200 is refused.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

namespace korvessa::PlexAPI {

using namespace ClientFrame;

namespace {

constexpr std::string_view kLibraryIdentifier = "com.plexapp.plugins.library";

// The headers of a watch-state request: the acting user's token, no "Accept", and the user
// id when one is given.
HttpHeaders watchStateHeaders(const std::string& token, std::optional<int64_t> userId) {
    HttpHeaders headers = frameHeaders(token, false);
    // Without a user id, the request carries only the token headers.
    if (userId) headers.emplace_back("X-Plex-User-ID", std::to_string(*userId));
    return headers;
}

}  // namespace

void Client::markWatched(const PlexResource& server, const std::string& ratingKey,
                         const std::optional<std::string>& userToken, std::optional<int64_t> userId) const {
    const std::string url = serverAddress(connectionURI(server), "/:/scrobble",
                                          {{"key", ratingKey}, {"identifier", std::string(kLibraryIdentifier)}});
    const HttpResponse response = sendPassingTransportErrors(
        makeRequest("GET", url, watchStateHeaders(userToken.value_or(tokenFor(server)), userId)));
    requireStatus(response, {200});
}

void Client::setViewOffset(const PlexResource& server, const std::string& ratingKey, int64_t timeMilliseconds,
                           const std::optional<std::string>& userToken, std::optional<int64_t> userId) const {
    // The offset goes out as decimal milliseconds, e.g. 90000 for a minute and a half.
    const std::string url = serverAddress(connectionURI(server), "/:/progress",
                                          {{"key", ratingKey},
                                           {"time", std::to_string(timeMilliseconds)},
                                           {"identifier", std::string(kLibraryIdentifier)}});
    const HttpResponse response = sendPassingTransportErrors(
        makeRequest("GET", url, watchStateHeaders(userToken.value_or(tokenFor(server)), userId)));
    requireStatus(response, {200});
}

}  // namespace korvessa::PlexAPI
