/*
 * Shares a server with other accounts through two account-side services. One is the shared-servers
 * listing under accountRoot, read as XML with the account token. The other is the clients API,
 * where every request carries the identity query from clientsAPIIdentity plus a JSON or XML
 * exchange. Managed users are created, then given a restriction profile and sharing settings; a
 * share is created and then narrowed to libraries. Library updates read the current share state
 * and post it back with only the library list and allLibraries changed, so its other fields are
 * carried over. Answers that are not HTTP answers, and unexpected statuses, both raise.
 */
#include "PlexAPI/Client.h"
#include "PlexAPI/ClientFrame.h"
#include "PlexAPI/CreateManagedUserXMLParser.h"
#include "PlexAPI/DecimalInteger.h"
#include "PlexAPI/SharedServersXMLParser.h"
#include "PlexAPI/SharingError.h"

#include "Foundation/UnicodeText.h"

#include <algorithm>
#include <set>

namespace korvessa::PlexAPI {

using namespace ClientFrame;

namespace {

// Reported for both a non-HTTP answer and a non-200 answer when reading a share's current state.
constexpr std::string_view kSharedStateMessage = "Failed to fetch shared server state";

// A content filter as the sharing settings expect it: null for no filter, else the stored
// text form-decoded ("+" is a blank, then percent-escapes), or with only the "+" replaced
// when its escapes do not decode to UTF-8.
nlohmann::json contentFilterValue(const std::string& filter) {
    // An empty filter becomes JSON null, meaning no filter.
    if (filter.empty()) return nullptr;
    std::string spaced = filter;
    // '+' is replaced before escapes are decoded, so an escaped plus survives: "a+b%2Bc" becomes
    // "a b+c".
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    std::string decoded;
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        if (spaced[i] != '%') {
            decoded += spaced[i];
            continue;
        }
        const auto hex = [&](std::size_t at) -> int {
            // Gives -1 past the end of the text or for a character that is not a hex digit.
            if (at >= spaced.size() || std::isxdigit(static_cast<unsigned char>(spaced[at])) == 0) return -1;
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(spaced[at])));
            return c <= '9' ? c - '0' : c - 'a' + 10;
        };
        const int high = hex(i + 1);
        const int low = hex(i + 2);
        // A broken escape returns the text with only "+" replaced, escapes untouched: "50%" or
        // "%G1" come back as they are.
        if (high < 0 || low < 0) return spaced;
        // Two hex digits form one byte: "%41" adds 'A'.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Escapes that decode to bytes which are not UTF-8, such as a lone "%FF", fall back to the
    // "+"-only form.
    return UnicodeText::isValidUTF8(decoded) ? decoded : spaced;
}

// The share's state with its library list narrowed to `wanted`: entries it already has for
// them stay as they are, missing ones are added as {"key": id}.
nlohmann::json withSharedLibraries(nlohmann::json state, const std::vector<int64_t>& wanted, bool allLibraries) {
    nlohmann::json libraries = nlohmann::json::array();
    std::set<int64_t> present;
    const auto current = state.find("libraries");
    // If any existing entry is not an object, the whole existing list is ignored and only {"key":
    // id} entries are built.
    if (current != state.end() && current->is_array() &&
        std::all_of(current->begin(), current->end(), [](const auto& entry) { return entry.is_object(); })) {
        for (const nlohmann::json& entry : *current) {
            const auto key = entry.find("key");
            // Entries whose "key" is missing or not an integer are dropped.
            const std::optional<int64_t> id = key != entry.end() && key->is_number_integer()
                                                  ? JSONDecoding::integerIfAny(*key)
                                                  : std::nullopt;
            if (!id || std::find(wanted.begin(), wanted.end(), *id) == wanted.end()) continue;
            libraries.push_back(entry);
            present.insert(*id);
        }
    }
    for (const int64_t id : wanted) {
        // Current entries for keys 1 and 2 with wanted [2, 3] give the existing key-2 entry
        // followed by a new {"key": 3}.
        if (!present.contains(id)) libraries.push_back({{"key", id}});
    }
    state["libraries"] = std::move(libraries);
    // allLibraries is set whatever the list holds; the all-libraries path passes an empty wanted
    // list, so the list becomes empty.
    state["allLibraries"] = allLibraries;
    return state;
}

}  // namespace

std::vector<PlexSharedServer> Client::getSharedServers(const std::string& machineIdentifier) const {
    const std::string& root = settings_.addresses.accountRoot;
    const std::string url =
        accountAddress(root, "/api/servers/" + accountSegment(machineIdentifier) + "/shared_servers");
    // No "Accept": this path answers in XML.
    const HttpResponse response = send(makeRequest("GET", url, frameHeaders(token_, false)));
    // Any status other than 200 raises before the XML is parsed.
    requireStatus(response, {200});
    return SharedServersXMLParser(response.body).parse();
}

std::vector<QueryItem> Client::clientsAPIIdentity() const {
    // The identity travels as query parameters, including the account token, and the platform and
    // device are fixed.
    return {{"X-Plex-Token", token_},
            {"X-Plex-Client-Identifier", std::string(kClientIdentifier)},
            {"X-Plex-Product", std::string(kProduct)},
            {"X-Plex-Version", std::string(kVersion)},
            {"X-Plex-Platform", "macOS"},
            {"X-Plex-Device", "OSX"}};
}

HttpResponse Client::sendToClientsAPI(const std::string& method, const std::string& path,
                                      const std::vector<QueryItem>& query, HttpHeaders headers,
                                      std::string body) const {
    // The address is built on clientsBaseURL; every caller checks isHTTPAnswer on the result
    // before reading its status.
    const std::string url = accountAddress(settings_.addresses.clientsBaseURL(), path, query);
    return sendPassingTransportErrors(makeRequest(method, url, std::move(headers), std::move(body)));
}

int64_t Client::createManagedUser(const std::string& friendlyName,
                                  const std::optional<std::string>& restrictionProfile,
                                  const UserPermissions& sharingSettings) const {
    // allowSync goes as "1" or "0", and allowTuners as its decimal number.
    std::vector<QueryItem> query{
        {"friendlyName", friendlyName},
        {"sharingSettings[allowSync]", sharingSettings.allowSync ? "1" : "0"},
        {"sharingSettings[allowTuners]", std::to_string(sharingSettings.allowTuners)},
    };
    const std::vector<QueryItem> identity = clientsAPIIdentity();
    query.insert(query.end(), identity.begin(), identity.end());
    // An empty profile is treated like no profile and is not sent.
    if (restrictionProfile && !restrictionProfile->empty()) query.push_back({"restrictionProfile", *restrictionProfile});
    // The transport writes "Content-Length: 0" for the empty body itself.
    const HttpResponse response =
        sendToClientsAPI("POST", "/home/users/restricted", query, {{"Accept", "application/xml"}}, {});
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    if (response.status != 200 && response.status != 201)
        throw APIError::httpError(response.status, answerText(response.body, token_));
    // The new user's id is read from the XML answer; an answer with no id raises invalidResponse.
    const std::optional<int64_t> userId = CreateManagedUserXMLParser(response.body).parse();
    if (!userId) throw APIError::invalidResponse();
    return *userId;
}

void Client::setRestrictionProfile(int64_t userId, const std::optional<std::string>& profile) const {
    const nlohmann::json body{{"userId", userId},
                              {"restrictionProfile", profile ? nlohmann::json(*profile) : nlohmann::json(nullptr)}};
    const HttpResponse response =
        sendToClientsAPI("POST", "/home/users/restricted/profile", clientsAPIIdentity(),
                         {{"Accept", "application/json"}, {"Content-Type", "application/json"}},
                         JSONDecoding::serialize(body));
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    // 204 is accepted here as well as 200, since nothing is read from the answer.
    if (response.status != 200 && response.status != 204)
        throw APIError::httpError(response.status, answerText(response.body, token_));
}

void Client::updateSharingSettings(int64_t invitedId, const UserPermissions& permissions,
                                   const ContentFilters& filters) const {
    // Every filter passes through contentFilterValue, so empty filters are sent as null.
    const nlohmann::json settings{
        {"allowSync", permissions.allowSync},
        {"allowCameraUpload", permissions.allowCameraUpload},
        {"allowChannels", permissions.allowChannels},
        {"allowSubtitleAdmin", permissions.allowSubtitleAdmin},
        {"allowTuners", permissions.allowTuners},
        {"filterMovies", contentFilterValue(filters.filterMovies)},
        {"filterTelevision", contentFilterValue(filters.filterTelevision)},
        {"filterMusic", contentFilterValue(filters.filterMusic)},
        {"filterPhotos", contentFilterValue(filters.filterPhotos)},
        {"filterAll", contentFilterValue(filters.filterAll)},
    };
    const nlohmann::json body{{"invitedId", invitedId}, {"settings", settings}};
    const HttpResponse response = sendToClientsAPI(
        "POST", "/sharing_settings", clientsAPIIdentity(), {{"Accept", "application/json"}, {"Content-Type", "application/json"}},
        JSONDecoding::serialize(body));
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    if (response.status != 200 && response.status != 201)
        throw APIError::httpError(response.status, answerText(response.body, token_));
}

int64_t Client::shareServer(const std::string& machineIdentifier, int64_t invitedId, bool allLibraries) const {
    const nlohmann::json body{
        {"machineIdentifier", machineIdentifier}, {"invitedId", invitedId}, {"allLibraries", allLibraries}};
    const HttpResponse response = sendToClientsAPI(
        "POST", "/shared_servers", clientsAPIIdentity(), {{"Content-Type", "application/json"}, {"Accept", "application/json"}},
        JSONDecoding::serialize(body));
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    if (response.status != 200 && response.status != 201)
        throw APIError::httpError(response.status, answerText(response.body, token_));
    const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
    // The answer must be an object with an integer "id": {"id": 77} returns 77, and anything else
    // raises invalidResponse.
    if (!answer.is_object()) throw APIError::invalidResponse();
    const auto id = answer.find("id");
    if (id == answer.end() || !id->is_number_integer()) throw APIError::invalidResponse();
    const std::optional<int64_t> shareId = JSONDecoding::integerIfAny(*id);
    if (!shareId) throw APIError::invalidResponse();
    return *shareId;
}

void Client::updateSharedLibraries(int64_t sharedServerId, const std::vector<std::string>& libraryKeys) const {
    std::vector<int64_t> wanted;
    for (const std::string& key : libraryKeys) {
        const std::optional<int64_t> id = parseDecimalInteger(key);
        // Unreadable keys are skipped and duplicates keep their first position: ["3", "x", "3",
        // "5"] gives [3, 5].
        if (id && std::find(wanted.begin(), wanted.end(), *id) == wanted.end()) wanted.push_back(*id);
    }
    // Unreadable keys must not turn into "no restriction": refuse rather than guess.
    if (!libraryKeys.empty() && wanted.empty()) throw SharingError(libraryKeys);
    // An empty libraryKeys gets here too and posts an empty list with allLibraries false.
    putSharedServerState(sharedServerId, wanted, false);
}

void Client::updateSharedLibraries(int64_t sharedServerId, AllLibraries /*all*/) const {
    // No ids are wanted, and allLibraries true carries the meaning.
    putSharedServerState(sharedServerId, {}, true);
}

void Client::putSharedServerState(int64_t sharedServerId, const std::vector<int64_t>& wantedIds,
                                  bool allLibraries) const {
    // The same path serves both the read and the write of the state.
    const std::string path = "/shared_servers/" + std::to_string(sharedServerId);
    const HttpResponse current = sendToClientsAPI("GET", path, clientsAPIIdentity(), {{"Accept", "application/json"}}, {});
    // A failed read reports status 0 with the fixed message, unlike the write, which raises
    // invalidResponse.
    if (!isHTTPAnswer(current)) throw APIError::httpError(0, std::string(kSharedStateMessage));
    if (current.status != 200) throw APIError::httpError(current.status, std::string(kSharedStateMessage));
    nlohmann::json state = nlohmann::json::parse(current.body, nullptr, false);
    if (!state.is_object()) throw APIError::invalidResponse();

    // The state is moved in because withSharedLibraries takes it by value and returns the edited
    // copy.
    const nlohmann::json body = withSharedLibraries(std::move(state), wantedIds, allLibraries);
    const HttpResponse response = sendToClientsAPI(
        "POST", path, clientsAPIIdentity(), {{"Content-Type", "application/json"}, {"Accept", "application/json"}},
        JSONDecoding::serialize(body));
    if (!isHTTPAnswer(response)) throw APIError::invalidResponse();
    // A failed write raises httpError with the status alone, without the answer text.
    if (response.status != 200 && response.status != 201) throw APIError::httpError(response.status);
}

}  // namespace korvessa::PlexAPI
