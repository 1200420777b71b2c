/*
 * Client methods that read and change a server's butler: task status, schedule hours, task
 * preferences, and starting a task by name. Most calls go through exchangeWithServer with the
 * statuses they accept. getButlerPreferences and setServerPreferences instead build their own
 * request with the server's token and raise their own errors. disableAllButlerTasks and
 * restoreButlerPreferences both funnel into setServerPreferences, so each becomes a single PUT to
 * /:/prefs carrying every value as a query item.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"

#include "Foundation/UnicodeText.h"

#include <iostream>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

namespace {

// The first `limit` characters of UTF-8 text, cut between characters.
std::string_view leadingCharacters(std::string_view text, std::size_t limit) {
    // Counts bytes that begin a character, skipping 10xxxxxx continuation bytes, and cuts just
    // before the start of character number limit+1. For "héllo" with limit 2, the cut falls before
    // the first "l", giving the three bytes of "hé".
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool startsCharacter = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == limit) return text.substr(0, at);
    }
    // Text with at most limit characters is returned whole.
    return text;
}

}  // namespace

std::vector<ButlerTaskStatus> Client::getButlerStatus(const PlexResource& server) const {
    const HttpResponse response = exchangeWithServer(server, "GET", "/butler", {}, {200});
    try {
        // A reply with no butlerTask list yields an empty vector rather than an error.
        return JSONDecoding::decodeBody<ButlerStatusResponse>(response.body).butlerTasks.butlerTask.value_or(
            std::vector<ButlerTaskStatus>{});
    } catch (const JSONError&) {
        // The server's task list carries no secret; showing it helps to see what changed.
        if (UnicodeText::isValidUTF8(response.body))
            std::cout << "PlexAPI: Butler status decode failed. Raw JSON: " << leadingCharacters(response.body, 2000)
                      << '\n'
                      << std::flush;
        // The original decode error is rethrown after logging. Logging happens only when the body
        // is valid UTF-8, so broken bytes never reach the console.
        throw;
    }
}

std::optional<ButlerSchedule> Client::getButlerSchedule(const PlexResource& server) const {
    // An empty optional from readButlerSchedule is passed straight through to the caller.
    return readButlerSchedule(exchangeWithServer(server, "GET", "/:/prefs", {}, {200}).body);
}

ButlerPreferences Client::getButlerPreferences(const PlexResource& server) const {
    const std::string url = serverAddress(connectionURI(server), "/:/prefs");
    const HttpResponse response = send(makeRequest("GET", url, frameHeaders(tokenFor(server))));
    // A missing answer and a non-200 status both raise invalidResponse here, so the caller cannot
    // tell them apart by status.
    if (!isHTTPAnswer(response) || response.status != 200) throw APIError::invalidResponse();
    std::optional<ButlerPreferences> preferences = readButlerPreferences(response.body);
    if (!preferences) throw APIError::invalidResponse();
    return std::move(*preferences);
}

void Client::setButlerSchedule(const PlexResource& server, int64_t startHour, int64_t endHour) const {
    exchangeWithServer(server, "PUT", "/:/prefs",
                       {{"ButlerStartHour", std::to_string(startHour)}, {"ButlerEndHour", std::to_string(endHour)}},
                       {200});
}

void Client::setServerPreferences(const PlexResource& server, const std::map<std::string, std::string>& values) const {
    std::vector<QueryItem> query;
    // std::map iteration puts the query items in ascending id order.
    for (const auto& [id, value] : values) query.push_back({id, value});
    const std::string url = serverAddress(connectionURI(server), "/:/prefs", query);
    const HttpResponse response = send(makeRequest("PUT", url, frameHeaders(tokenFor(server))));
    // No HTTP answer at all is reported as status 0.
    if (!isHTTPAnswer(response)) throw APIError::httpError(0);
    if (response.status != 200) throw APIError::httpError(response.status);
}

void Client::disableAllButlerTasks(const PlexResource& server) const {
    std::map<std::string, std::string> values;
    // Every listed preference id is set to "0". emplace ignores a repeated id.
    for (const std::string_view id : butlerTaskPreferenceIds) values.emplace(id, "0");
    setServerPreferences(server, values);
}

void Client::restoreButlerPreferences(const PlexResource& server, int64_t startHour, int64_t endHour,
                                      const std::map<std::string, bool>& taskPreferences) const {
    std::map<std::string, std::string> values{{"ButlerStartHour", std::to_string(startHour)},
                                              {"ButlerEndHour", std::to_string(endHour)}};
    // A task id that matches an hour key overwrites that hour, since operator[] replaces it. Hours
    // and toggles all go out in one PUT.
    for (const auto& [id, on] : taskPreferences) values[id] = on ? "1" : "0";
    setServerPreferences(server, values);
}

void Client::runButlerTask(const PlexResource& server, const std::string& name) const {
    // 202 is accepted as well as 200, so an accepted-but-queued start counts as success.
    exchangeWithServer(server, "POST", "/butler/" + serverSegment(name), {}, {200, 202});
}

}  // namespace korvessa::PlexAPI
