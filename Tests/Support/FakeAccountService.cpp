/*
 * Serves a fake account API over HTTP for tests, answering from an in-memory FakeAccount that
 * tests can seed, inspect and change. The constructor registers every route through serve. serve
 * wraps each handler so that it runs under mutex_, first names the caller by token as either the
 * owner or a home member, and then gets the live account. Helpers turn the plain structs into JSON
 * bodies, or into XML for a few routes, and all error responses share one JSON shape. Tests read
 * state through account, change it through mutate, and link fake media servers with addServer,
 * which also passes member tokens on to each server.
 */
#include "Support/FakeAccountService.h"

#include "Support/FakeMediaServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvessa::testing {

namespace {

void answerAccountJSON(httplib::Response& response, const nlohmann::json& body, int status = 200) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// Every error has one shape: an errors array holding a single object with code, message and
// status, and the same status is set on the response.
void answerAccountError(httplib::Response& response, int status, int code, const std::string& message) {
    answerAccountJSON(response, {{"errors", {{{"code", code}, {"message", message}, {"status", status}}}}}, status);
}

// Escapes the characters that would break markup or a double-quoted attribute, e.g. a<b becomes
// a&lt;b. Single quotes pass through, which is enough because every attribute built here uses
// double quotes.
std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// An absent value becomes JSON null rather than the key being left out, so the key is always
// present.
nlohmann::json optionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

nlohmann::json sharingSettingsJSON(const FakeSharingSettings& settings) {
    return {{"allowSync", settings.allowSync},
            {"allowCameraUpload", settings.allowCameraUpload},
            {"allowChannels", settings.allowChannels},
            {"allowSubtitleAdmin", settings.allowSubtitleAdmin},
            {"allowTuners", settings.allowTuners},
            {"filterMovies", optionalText(settings.filterMovies)},
            {"filterTelevision", optionalText(settings.filterTelevision)},
            {"filterMusic", optionalText(settings.filterMusic)},
            {"filterPhotos", optionalText(settings.filterPhotos)},
            {"filterAll", optionalText(settings.filterAll)}};
}

// The token is a separate argument so the resources route can show a member's own token instead of
// the stored one. Each connection's protocol follows its URI prefix. The device is "PC" when
// provides contains "server" and the other name otherwise, e.g. provides "client,player" gives the
// other name.
nlohmann::json resourceJSON(const FakeResource& resource, const std::optional<std::string>& accessToken) {
    nlohmann::json connections = nlohmann::json::array();
    for (const auto& [uri, local] : resource.connections) {
        const bool secure = uri.starts_with("https://");
        connections.push_back({{"protocol", secure ? "https" : "http"},
                               {"uri", uri},
                               {"local", local},
                               {"relay", false},
                               {"IPv6", false}});
    }
    return {{"name", resource.name},
            {"product", resource.product},
            {"productVersion", "1.43.3.10828"},
            {"platform", "Linux"},
            {"platformVersion", "6.1"},
            {"device", resource.provides.find("server") != std::string::npos ? "PC" : "Pixel"},
            {"clientIdentifier", resource.clientIdentifier},
            {"createdAt", "2024-01-01T00:00:00Z"},
            {"provides", resource.provides},
            {"owned", resource.owned},
            {"accessToken", optionalText(accessToken)},
            {"publicAddress", "81.2.3.4"},
            {"httpsRequired", false},
            {"relay", true},
            {"presence", true},
            {"connections", connections}};
}

// Members are always shown with an empty email and with guest and protected off; the thumb URL is
// built from the uuid.
nlohmann::json homeUserJSON(const FakeHomeUser& user) {
    return {{"id", user.id},
            {"uuid", user.uuid},
            {"title", user.title},
            {"username", user.username},
            {"email", ""},
            {"friendlyName", nullptr},
            {"thumb", "https://example.invalid/users/" + user.uuid + "/avatar"},
            {"hasPassword", false},
            {"restricted", user.restricted},
            {"restrictionProfile", optionalText(user.restrictionProfile)},
            {"admin", user.admin},
            {"guest", false},
            {"protected", false}};
}

// key is always written, and id, title and type only when present; numLibraries counts the
// entries.
nlohmann::json shareJSON(const FakeShare& share) {
    nlohmann::json libraries = nlohmann::json::array();
    for (const FakeSharedLibrary& library : share.libraries) {
        nlohmann::json entry{{"key", library.key}};
        if (library.id) entry["id"] = *library.id;
        if (library.title) entry["title"] = *library.title;
        if (library.type) entry["type"] = *library.type;
        libraries.push_back(entry);
    }
    return {{"id", share.id},
            {"name", share.serverName},
            {"ownerId", 1},
            {"invitedId", share.invitedId},
            {"invitedEmail", share.invitedEmail},
            {"machineIdentifier", share.machineIdentifier},
            {"accepted", true},
            {"numLibraries", share.libraries.size()},
            {"allLibraries", share.allLibraries},
            {"invited", {{"id", share.invitedId}, {"username", share.username}}},
            {"libraries", libraries}};
}

// The parser is told not to throw, so malformed text gives a discarded value. That value, or any
// non-object such as an array or a number, gives nullopt.
std::optional<nlohmann::json> jsonBody(const RecordedRequest& request) {
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    return body;
}

}  // namespace

// Requests must carry token, or a home member's authToken, to be answered; account seeds the state
// the routes answer from.
FakeAccountService::FakeAccountService(std::string token, FakeAccount account, int port)
    : FakeHttpServer(port), token_(std::move(token)), account_(std::move(account)) {
    registerAccountRoutes();
    registerClientsRoutes();
}

// stop runs here rather than in the base destructor because the handlers use account_ and mutex_,
// which are destroyed before the base class; stopping first keeps requests from reaching them.
FakeAccountService::~FakeAccountService() { stop(); }

// A small account: two friends, the owner and one restricted member in the home, and one player
// device. The owner's home entry has no authToken, so it can neither be switched to nor used as a
// member token. The member's token reaches no server until its serverTokens is filled.
FakeAccount FakeAccountService::demoAccount() {
    FakeAccount account;
    FakeFriend ann{.id = 501, .uuid = "ann-uuid", .username = "ann", .title = "Ann", .email = "ann@example.com"};
    ann.sharingSettings.allowSync = true;
    ann.sharingSettings.filterMovies = "contentRating=G%2CPG";
    FakeFriend bob{.id = 502, .uuid = "bob-uuid", .username = "bob", .title = "Bob", .email = "bob@example.com"};
    account.friends = {ann, bob};
    account.homeUsers = {
        {.id = 1, .uuid = "account-uuid", .title = "Owner", .username = "owner", .admin = true},
        {.id = 601, .uuid = "kid-uuid", .title = "Kid", .restricted = true, .restrictionProfile = "little_kid",
         .authToken = "kid-account-token"},
    };
    account.resources.push_back({.name = "Living-room TV", .clientIdentifier = "player-1", .provides = "client,player",
                                 .product = "Plex for Android", .owned = true});
    return account;
}

// Both roots point at this one server, since it registers the account routes and the clients
// routes alike.
PlexAPI::ServiceAddresses FakeAccountService::addresses() const {
    return {.accountRoot = baseURL(), .clientsRoot = baseURL()};
}

// Member tokens are handed to the server only here, so a member's serverTokens entry must be set
// before the server is added; entries set later are not passed on.
void FakeAccountService::addServer(FakeMediaServer& server, const std::string& name) {
    const std::scoped_lock lock(mutex_);
    // The resource keeps the default provides and owned values and lists the server's base URL as
    // its one local connection.
    account_.resources.push_back({.name = name,
                                  .clientIdentifier = server.machineIdentifier(),
                                  .accessToken = server.token(),
                                  .connections = {{server.baseURL(), true}}});
    for (const FakeHomeUser& member : account_.homeUsers) {
        const auto token = member.serverTokens.find(server.machineIdentifier());
        if (token != member.serverTokens.end()) server.acceptToken(token->second);
    }
}

// Returns a copy, so the test holds a snapshot that later requests don't change.
FakeAccount FakeAccountService::account() const {
    const std::scoped_lock lock(mutex_);
    return account_;
}

// The change runs with the lock held, so no request sees the account half changed.
void FakeAccountService::mutate(const std::function<void(FakeAccount&)>& change) {
    const std::scoped_lock lock(mutex_);
    change(account_);
}

// Each handler runs wholly under mutex_ and gets the live account by reference, so it may read and
// modify it.
void FakeAccountService::serve(std::string method, const std::string& pathPattern, AccountHandler handler) {
    route(std::move(method), pathPattern,
          [this, handler = std::move(handler)](const RecordedRequest& request, const std::vector<std::string>& captures,
                                               httplib::Response& response) {
              const std::scoped_lock lock(mutex_);
              // The header wins over the query parameter. With neither, the token is empty, which
              // passes as the owner only if token_ is itself empty.
              const std::string token =
                  request.header("X-Plex-Token").value_or(request.queryValue("X-Plex-Token").value_or(""));
              Caller caller;
              if (token != token_) {
                  const auto& members = account_.homeUsers;
                  // Members with an empty authToken never match, so an empty token can't pass as
                  // one of them.
                  const auto member = std::find_if(members.begin(), members.end(), [&](const FakeHomeUser& m) {
                      return !m.authToken.empty() && m.authToken == token;
                  });
                  if (member == members.end())
                      return answerAccountError(response, 401, 1001, "User could not be authenticated");
                  // Only a member match sets caller.member; the handlers read a null member as the
                  // owner.
                  caller.member = &*member;
              }
              handler(request, captures, caller, account_, response);
          });
}

void FakeAccountService::registerAccountRoutes() {
    // A member sees only its own identity, with an empty email and no subscription; the owner also
    // gets its email and an active subscription.
    serve("GET", "/api/v2/user", [](const auto&, const auto&, const Caller& caller, FakeAccount& account,
                                    httplib::Response& response) {
        if (caller.member != nullptr) {
            const FakeHomeUser& member = *caller.member;
            return answerAccountJSON(response, {{"id", member.id},
                                                {"uuid", member.uuid},
                                                {"username", member.username},
                                                {"title", member.title},
                                                {"email", ""}});
        }
        answerAccountJSON(response, {{"id", account.id},
                                     {"uuid", account.uuid},
                                     {"username", account.username},
                                     {"title", account.title},
                                     {"email", account.email},
                                     {"subscription", {{"active", true}}}});
    });
    // The owner's view lists every resource with its stored token, which may be null.
    serve("GET", "/api/v2/resources", [](const auto&, const auto&, const Caller& caller, FakeAccount& account,
                                         httplib::Response& response) {
        nlohmann::json resources = nlohmann::json::array();
        for (const FakeResource& resource : account.resources) {
            if (caller.member == nullptr) {
                resources.push_back(resourceJSON(resource, resource.accessToken));
                continue;
            }
            // A member sees the servers it was given, with its own token for each.
            const auto token = caller.member->serverTokens.find(resource.clientIdentifier);
            if (token != caller.member->serverTokens.end()) {
                // Copied so that marking it not owned leaves the stored resource as it was.
                // Example: serverTokens {"srv": "t"} lists only the resource with clientIdentifier
                // "srv", carrying token "t".
                FakeResource shared = resource;
                shared.owned = false;
                resources.push_back(resourceJSON(shared, token->second));
            }
        }
        answerAccountJSON(response, resources);
    });
    // Shared by the list route and the single-friend route so both give the same shape.
    const auto friendJSON = [](const FakeFriend& f) {
        return nlohmann::json{{"id", f.id},
                              {"uuid", f.uuid},
                              {"title", f.title},
                              {"username", f.username},
                              {"email", f.email},
                              {"thumb", "https://example.invalid/users/" + f.uuid + "/avatar"},
                              {"friendlyName", nullptr},
                              {"restricted", false},
                              {"home", false},
                              {"status", f.status},
                              {"sharingSettings", sharingSettingsJSON(f.sharingSettings)}};
    };
    serve("GET", "/api/v2/friends", [friendJSON](const auto&, const auto&, const Caller&, FakeAccount& account,
                                                 httplib::Response& response) {
        nlohmann::json friends = nlohmann::json::array();
        for (const FakeFriend& f : account.friends) friends.push_back(friendJSON(f));
        answerAccountJSON(response, friends);
    });
    // The capture is compared as text with each id's decimal form, so "501" matches id 501 while
    // "0501" matches no friend.
    serve("GET", "/api/v2/friends/([0-9]+)", [friendJSON](const auto&, const auto& captures, const Caller&,
                                                          FakeAccount& account, httplib::Response& response) {
        const auto found = std::find_if(account.friends.begin(), account.friends.end(),
                                        [&](const FakeFriend& f) { return std::to_string(f.id) == captures[0]; });
        if (found == account.friends.end()) return answerAccountError(response, 404, 1002, "Friend not found");
        answerAccountJSON(response, friendJSON(*found));
    });
    // The home's id is fixed at 77 and its name comes from the title, e.g. "Owner's home".
    serve("GET", "/api/v2/home/users", [](const auto&, const auto&, const Caller&, FakeAccount& account,
                                          httplib::Response& response) {
        nlohmann::json users = nlohmann::json::array();
        for (const FakeHomeUser& user : account.homeUsers) users.push_back(homeUserJSON(user));
        answerAccountJSON(response, {{"id", 77}, {"name", account.title + "'s home"}, {"users", users}});
    });
    // Looks the member up by uuid, not id. A member without an authToken, like the demo owner,
    // answers 404 as if missing. Success answers 201 with the token the client then sends.
    serve("POST", "/api/v2/home/users/([^/]+)/switch", [](const auto&, const auto& captures, const Caller&,
                                                          FakeAccount& account, httplib::Response& response) {
        const auto found = std::find_if(account.homeUsers.begin(), account.homeUsers.end(),
                                        [&](const FakeHomeUser& u) { return u.uuid == captures[0]; });
        if (found == account.homeUsers.end() || found->authToken.empty())
            return answerAccountError(response, 404, 1003, "User not found");
        answerAccountJSON(response,
                          {{"id", found->id}, {"uuid", found->uuid}, {"title", found->title}, {"authToken", found->authToken}},
                          201);
    });
    serve("GET", "/api/servers/([^/]+)/shared_servers", [](const auto&, const auto& captures, const Caller&,
                                                           FakeAccount& account, httplib::Response& response) {
        // The captured machine identifier comes from the request path and is echoed into an
        // attribute, so it is escaped.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MediaContainer friendlyName=\"myPlex\" "
                          "identifier=\"com.plexapp.plugins.myplex\" machineIdentifier=\"" +
                          xmlEscaped(captures[0]) + "\">\n";
        // Only shares of the requested machine appear; an unknown machine gives an empty
        // container, not an error.
        for (const FakeShare& share : account.shares) {
            if (share.machineIdentifier != captures[0]) continue;
            xml += "  <SharedServer id=\"" + std::to_string(share.id) + "\" username=\"" + xmlEscaped(share.username) +
                   "\" email=\"" + xmlEscaped(share.invitedEmail) + "\" userID=\"" + std::to_string(share.invitedId) +
                   "\" accessToken=\"" + xmlEscaped(share.accessToken) + "\" name=\"" + xmlEscaped(share.serverName) +
                   "\" machineIdentifier=\"" + xmlEscaped(share.machineIdentifier) + "\" ownerId=\"1\" allLibraries=\"" +
                   (share.allLibraries ? "1" : "0") + "\">\n";
            // Missing library fields become id 0 and an empty title and type.
            for (const FakeSharedLibrary& library : share.libraries)
                xml += "    <Section id=\"" + std::to_string(library.id.value_or(0)) + "\" key=\"" +
                       std::to_string(library.key) + "\" title=\"" + xmlEscaped(library.title.value_or("")) +
                       "\" type=\"" + xmlEscaped(library.type.value_or("")) + "\" shared=\"1\"/>\n";
            xml += "  </SharedServer>\n";
        }
        response.set_content(xml + "</MediaContainer>\n", "application/xml");
    });
}

void FakeAccountService::registerClientsRoutes() {
    // Creates a restricted member from query parameters, and friendlyName is required. The new id
    // comes from nextId, and uuid and authToken derive from it, e.g. nextId 1000 gives uuid
    // "managed-1000" and token "managed-token-1000".
    serve("POST", "/api/v2/home/users/restricted", [](const RecordedRequest& request, const auto&, const Caller&,
                                                      FakeAccount& account, httplib::Response& response) {
        const std::optional<std::string> name = request.queryValue("friendlyName");
        if (!name || name->empty()) return answerAccountError(response, 400, 1004, "friendlyName is required");
        FakeHomeUser user;
        user.id = account.nextId++;
        user.uuid = "managed-" + std::to_string(user.id);
        user.title = *name;
        user.restricted = true;
        // An absent restrictionProfile leaves the profile empty.
        user.restrictionProfile = request.queryValue("restrictionProfile");
        user.authToken = "managed-token-" + std::to_string(user.id);
        // allowSync is on only for the exact value "1". A missing allowTuners counts as 0, while
        // non-numeric text makes stoll throw.
        user.sharingSettings.allowSync = request.queryValue("sharingSettings[allowSync]") == "1";
        user.sharingSettings.allowTuners = std::stoll(request.queryValue("sharingSettings[allowTuners]").value_or("0"));
        account.homeUsers.push_back(user);
        // This route answers with XML, not JSON.
        response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<User id=\"" + std::to_string(user.id) +
                                 "\" uuid=\"" + user.uuid + "\" title=\"" + xmlEscaped(user.title) +
                                 "\" restricted=\"1\" home=\"1\">\n  <profile autoSelectAudio=\"1\"/>\n</User>\n",
                             "application/xml");
    });
    // userId must be a JSON integer naming a home member. A restrictionProfile that is missing or
    // not a string clears the profile. Success is 204 with no body.
    serve("POST", "/api/v2/home/users/restricted/profile", [](const RecordedRequest& request, const auto&,
                                                              const Caller&, FakeAccount& account,
                                                              httplib::Response& response) {
        const auto body = jsonBody(request);
        if (!body || !body->contains("userId") || !(*body)["userId"].is_number_integer())
            return answerAccountError(response, 400, 1005, "userId is required");
        FakeHomeUser* user = account.homeUser((*body)["userId"].get<int64_t>());
        if (user == nullptr) return answerAccountError(response, 404, 1003, "User not found");
        const nlohmann::json& profile = (*body)["restrictionProfile"];
        user->restrictionProfile = profile.is_string() ? std::optional(profile.get<std::string>()) : std::nullopt;
        response.status = 204;
    });
    // invitedId may name a friend or a home member. The home check runs second, so a home member
    // wins when both have the same id.
    serve("POST", "/api/v2/sharing_settings", [](const RecordedRequest& request, const auto&, const Caller&,
                                                 FakeAccount& account, httplib::Response& response) {
        const auto body = jsonBody(request);
        if (!body || !(*body)["invitedId"].is_number_integer() || !(*body)["settings"].is_object())
            return answerAccountError(response, 400, 1006, "invitedId and settings are required");
        const int64_t id = (*body)["invitedId"].get<int64_t>();
        FakeSharingSettings* settings = nullptr;
        for (FakeFriend& f : account.friends)
            if (f.id == id) settings = &f.sharingSettings;
        if (FakeHomeUser* user = account.homeUser(id)) settings = &user->sharingSettings;
        if (settings == nullptr) return answerAccountError(response, 404, 1003, "User not found");
        const nlohmann::json& given = (*body)["settings"];
        // The settings are replaced whole: any flag left out becomes false, allowTuners becomes 0,
        // and each filter that is missing or not a string becomes absent. The braced list below
        // fills FakeSharingSettings in field order, so it must follow that struct's layout.
        const auto flag = [&](const char* key) { return given.value(key, false); };
        const auto text = [&](const char* key) -> std::optional<std::string> {
            const auto found = given.find(key);
            return found != given.end() && found->is_string() ? std::optional(found->get<std::string>()) : std::nullopt;
        };
        *settings = {flag("allowSync"),       flag("allowCameraUpload"),   flag("allowChannels"),
                     flag("allowSubtitleAdmin"), given.value("allowTuners", int64_t{0}), text("filterMovies"),
                     text("filterTelevision"), text("filterMusic"),       text("filterPhotos"),
                     text("filterAll")};
        // The reply echoes the stored settings, so the caller sees the defaults that were applied.
        answerAccountJSON(response, {{"invitedId", id}, {"settings", sharingSettingsJSON(*settings)}});
    });
    // Shares a server listed among the resources. Ids come from the same nextId as new members, so
    // this counter never gives a share and a member the same id.
    serve("POST", "/api/v2/shared_servers", [](const RecordedRequest& request, const auto&, const Caller&,
                                               FakeAccount& account, httplib::Response& response) {
        const auto body = jsonBody(request);
        if (!body || !(*body)["machineIdentifier"].is_string() || !(*body)["invitedId"].is_number_integer())
            return answerAccountError(response, 400, 1007, "machineIdentifier and invitedId are required");
        const std::string machine = (*body)["machineIdentifier"].get<std::string>();
        const auto server = std::find_if(account.resources.begin(), account.resources.end(),
                                         [&](const FakeResource& r) { return r.clientIdentifier == machine; });
        if (server == account.resources.end()) return answerAccountError(response, 404, 1008, "Server not found");
        FakeShare share;
        share.id = account.nextId++;
        share.machineIdentifier = machine;
        share.serverName = server->name;
        share.invitedId = (*body)["invitedId"].get<int64_t>();
        share.allLibraries = body->value("allLibraries", false);
        share.accessToken = "share-token-" + std::to_string(share.id);
        // Username and email come from the friend whose id is invitedId; without such a friend
        // they stay empty. The new share starts with no libraries.
        for (const FakeFriend& f : account.friends) {
            if (f.id != share.invitedId) continue;
            share.username = f.username;
            share.invitedEmail = f.email;
        }
        account.shares.push_back(share);
        answerAccountJSON(response, shareJSON(share), 201);
    });
    // The capture holds only digits, so stoll parses it; an id that matches no share answers 404.
    serve("GET", "/api/v2/shared_servers/([0-9]+)", [](const auto&, const auto& captures, const Caller&,
                                                       FakeAccount& account, httplib::Response& response) {
        const FakeShare* share = account.share(std::stoll(captures[0]));
        if (share == nullptr) return answerAccountError(response, 404, 1009, "Shared server not found");
        answerAccountJSON(response, shareJSON(*share));
    });
    serve("POST", "/api/v2/shared_servers/([0-9]+)", [](const RecordedRequest& request, const auto& captures,
                                                        const Caller&, FakeAccount& account,
                                                        httplib::Response& response) {
        // The share is looked up before the body is checked, so an unknown id answers 404 even
        // when the body is bad.
        FakeShare* share = account.share(std::stoll(captures[0]));
        if (share == nullptr) return answerAccountError(response, 404, 1009, "Shared server not found");
        const auto body = jsonBody(request);
        if (!body || !(*body)["libraries"].is_array() || !(*body)["allLibraries"].is_boolean())
            return answerAccountError(response, 400, 1010, "libraries and allLibraries are required");
        // Entries collect into a local vector and replace the share's libraries only after all of
        // them pass, so one bad entry leaves the share unchanged. id, title and type are kept only
        // when they have the right JSON type.
        std::vector<FakeSharedLibrary> libraries;
        for (const nlohmann::json& entry : (*body)["libraries"]) {
            if (!entry.is_object() || !entry["key"].is_number_integer())
                return answerAccountError(response, 400, 1011, "every library needs a key");
            FakeSharedLibrary library{.key = entry["key"].get<int64_t>()};
            if (entry.contains("id") && entry["id"].is_number_integer()) library.id = entry["id"].get<int64_t>();
            if (entry.contains("title") && entry["title"].is_string()) library.title = entry["title"].get<std::string>();
            if (entry.contains("type") && entry["type"].is_string()) library.type = entry["type"].get<std::string>();
            libraries.push_back(library);
        }
        share->libraries = std::move(libraries);
        // allLibraries is set apart from the list, so true with an empty list is kept as given.
        share->allLibraries = (*body)["allLibraries"].get<bool>();
        answerAccountJSON(response, shareJSON(*share));
    });
}

}  // namespace korvessa::testing
