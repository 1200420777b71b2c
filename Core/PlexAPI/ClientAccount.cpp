/*
 * Client methods that talk to the account service rather than to a media server: one reads the
 * signed-in user, the other lists resources with relay connections included. Both send a GET built
 * from the account base address and the client token, and decode JSON on success.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"
#include "PlexAPI/PlexError.h"

namespace korvessa::PlexAPI {

using namespace ClientFrame;

PlexUser Client::getUser() const {
    const std::string base = settings_.addresses.accountBaseURL();
    const HttpResponse response = send(makeRequest("GET", accountAddress(base, "/user"), frameHeaders(token_)));
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    if (response.status == 200) return decodeAnswer<PlexUser>(response.body);
    // The one answer whose refusal is read: the account service says why it refused.
    std::optional<std::string> message;
    try {
        const auto error = JSONDecoding::decodeBody<PlexError>(response.body);
        // Only the first listed error's message is kept. A refusal body that does not decode still
        // raises the HTTP error, just without a message.
        if (error.errors && !error.errors->empty()) message = error.errors->front().message;
    } catch (const JSONError&) {
        message.reset();
    }
    if (message) message = answerText(*message, token_);
    throw APIError::httpError(response.status, std::move(message));
}

std::vector<PlexResource> Client::getResources() const {
    const std::string url = accountAddress(settings_.addresses.accountBaseURL(), "/resources", {{"includeRelay", "1"}});
    const HttpResponse response = send(makeRequest("GET", url, frameHeaders(token_)));
    requireStatus(response, {200});
    return decodeAnswer<std::vector<PlexResource>>(response.body);
}

}  // namespace korvessa::PlexAPI
