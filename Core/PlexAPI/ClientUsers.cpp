/*
 * Talks to the account service about friends and home users, and turns a home user into a token
 * for one media server. Each call builds a URL from the settings' account base address and sends
 * it with the client's own token in the frame headers. It then requires a success status and
 * decodes the body. getServerToken chains two calls: it switches to the home user, then lists
 * resources with the token that the switch returned.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

#include <algorithm>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

namespace {

// Every account-service call in this file goes through here with token_, so only the method and
// URL differ between them.
HttpRequest accountServiceRequest(const std::string& method, const std::string& url, const std::string& token) {
    return makeRequest(method, url, frameHeaders(token));
}

}  // namespace

std::vector<PlexFriend> Client::getFriends() const {
    const std::string url = accountAddress(settings_.addresses.accountBaseURL(), "/friends");
    const HttpResponse response = send(accountServiceRequest("GET", url, token_));
    requireStatus(response, {200});
    return decodeAnswer<std::vector<PlexFriend>>(response.body);
}

PlexFriend Client::getFriend(int64_t id) const {
    const std::string url = accountAddress(settings_.addresses.accountBaseURL(), "/friends/" + std::to_string(id));
    const HttpResponse response = send(accountServiceRequest("GET", url, token_));
    requireStatus(response, {200});
    return decodeAnswer<PlexFriend>(response.body);
}

std::vector<PlexHomeUser> Client::getHomeUsers() const {
    const std::string url = accountAddress(settings_.addresses.accountBaseURL(), "/home/users");
    const HttpResponse response = send(accountServiceRequest("GET", url, token_));
    requireStatus(response, {200});
    // The service answers {"users": [...]} or, at times, the bare list.
    try {
        // The wrapped form is tried first. If it throws JSONError, the body is decoded again as a
        // bare list, and any error from that second reading propagates.
        return JSONDecoding::decodeBody<PlexHomeUsersContainer>(response.body)
            .users.value_or(std::vector<PlexHomeUser>{});
    } catch (const JSONError&) {
        return decodeAnswer<std::vector<PlexHomeUser>>(response.body);
    }
}

std::string Client::switchHomeUser(const std::string& uuid) const {
    const std::string url =
        accountAddress(settings_.addresses.accountBaseURL(), "/home/users/" + accountSegment(uuid) + "/switch");
    const HttpResponse response = send(accountServiceRequest("POST", url, token_));
    // The switch accepts both 200 and 201 as success.
    requireStatus(response, {200, 201});
    std::optional<std::string> authToken = decodeAnswer<SwitchResponse>(response.body).authToken;
    // A success answer without authToken counts as an invalid response, so an empty token is never
    // returned.
    if (!authToken) throw APIError::invalidResponse();
    return std::move(*authToken);
}

std::string Client::getServerToken(const std::string& homeUserUUID, const std::string& machineIdentifier) const {
    // The resources are listed with the token from the switch, not with token_.
    const std::vector<PlexResource> resources = withToken(switchHomeUser(homeUserUUID)).getResources();
    const auto server = std::find_if(resources.begin(), resources.end(), [&](const PlexResource& resource) {
        return resource.clientIdentifier == machineIdentifier && resource.providesServer();
    });
    // No matching server, a match that does not provide a server, and a server without an
    // accessToken all end in the same 401 error.
    if (server == resources.end() || !server->accessToken)
        throw APIError::httpError(401, "Could not get PMS token for managed user");
    return *server->accessToken;
}

}  // namespace korvessa::PlexAPI
