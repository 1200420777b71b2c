/*
 * Serves a fake media server's HTTP API from an in-memory FakeMediaLibrary, with each endpoint
 * registered as a route on FakeHttpServer. Every route except "/identity" goes through serve.
 * serve checks the request's token against acceptedTokens_, then runs the handler with mutex_
 * held, passing library_ by reference so that edits persist for later requests and for library()
 * and mutate(). Handlers record side effects such as scans and butler runs as text lines in
 * upkeepLog, and answer with JSON bodies or bare status codes. Item, collection and playlist
 * routes are added by registerItemRoutes, which registerRoutes calls last.
 */
#include "Support/FakeMediaServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvessa::testing {

namespace {

// Sends `body` serialized as JSON with the given status, which is 200 unless the caller passes
// another.
void answerJSON(httplib::Response& response, const nlohmann::json& body, int status = 200) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

// Answers with only a status and an empty plain-text body, for replies that carry no data.
void answerStatus(httplib::Response& response, int status) {
    response.status = status;
    response.set_content("", "text/plain");
}

// The server types each preference: the butler's hours are numbers, its task switches flags.
nlohmann::json preferenceValue(const std::string& id, const std::string& value) {
    // A task switch counts as on only for the exact texts "1" or "true"; anything else, including
    // "TRUE" or "yes", becomes false.
    if (id.starts_with("ButlerTask")) return value == "1" || value == "true";
    if (id == "ButlerStartHour" || id == "ButlerEndHour") {
        try {
            // stoll reads a leading number and ignores what follows, so "2am" yields 2; text with
            // no leading digits throws and is sent back unchanged as a string.
            return std::stoll(value);
        } catch (const std::exception&) {
            return value;
        }
    }
    return value;
}

// Applies the same id rules as preferenceValue, so the declared type matches the JSON type of the
// value sent with it.
std::string preferenceType(const std::string& id) {
    if (id.starts_with("ButlerTask")) return "bool";
    if (id == "ButlerStartHour" || id == "ButlerEndHour") return "int";
    return "text";
}

// Renders one section setting in the server's setting shape; summary, hidden, advanced and group
// are fixed, while id, label, type, default and value come from the setting.
nlohmann::json settingJSON(const FakeSetting& setting) {
    return {{"id", setting.id},       {"label", setting.label}, {"summary", ""},
            {"type", setting.type},   {"default", setting.defaultValue},
            {"value", setting.value}, {"hidden", false},        {"advanced", false},
            {"group", "general"}};
}

}  // namespace

// acceptedTokens_ can be seeded from token_ because token_ is declared before it in the class, so
// it already holds the moved-in token when the set is built; reading `token` here would see a
// moved-from string.
FakeMediaServer::FakeMediaServer(std::string token, FakeMediaLibrary library, std::string machineIdentifier, int port)
    : FakeHttpServer(port),
      token_(std::move(token)),
      machineIdentifier_(std::move(machineIdentifier)),
      library_(std::move(library)),
      acceptedTokens_{token_} {
    // Routes are registered last, after every member their handlers read has been initialized.
    registerRoutes();
}

// The destructor body runs before this class's members are destroyed, so stop() is called while
// mutex_ and library_ still exist for the handlers that capture `this`.
FakeMediaServer::~FakeMediaServer() { stop(); }

// Tokens are only ever added, so the constructor's token stays accepted for the server's whole
// lifetime.
void FakeMediaServer::acceptToken(const std::string& token) {
    const std::scoped_lock lock(mutex_);
    acceptedTokens_.insert(token);
}

void FakeMediaServer::setVersion(const std::string& version) {
    const std::scoped_lock lock(mutex_);
    version_ = version;
}

// Returns a copy taken under the lock, giving the caller a consistent snapshot that later requests
// do not change.
FakeMediaLibrary FakeMediaServer::library() const {
    const std::scoped_lock lock(mutex_);
    return library_;
}

// `change` runs with mutex_ held, which blocks every request handler meanwhile; std::mutex is not
// recursive, so `change` must not call library(), acceptToken or setVersion on this server.
void FakeMediaServer::mutate(const std::function<void(FakeMediaLibrary&)>& change) {
    const std::scoped_lock lock(mutex_);
    change(library_);
}

void FakeMediaServer::serve(std::string method, const std::string& pathPattern, LibraryHandler handler) {
    route(std::move(method), pathPattern,
          [this, handler = std::move(handler)](const RecordedRequest& request, const std::vector<std::string>& captures,
                                               httplib::Response& response) {
              // The lock is held across both the token check and the handler, so handlers run one
              // at a time against library_ and never see another request's edit half-done.
              const std::scoped_lock lock(mutex_);
              // The header wins over the query item; with neither, the token is the empty string,
              // which passes only if it was given to the constructor or acceptToken.
              const std::string token = request.header("X-Plex-Token").value_or(
                  request.queryValue("X-Plex-Token").value_or(""));
              if (!acceptedTokens_.contains(token)) {
                  response.status = 401;
                  response.set_content("<html><head><title>Unauthorized</title></head><body><h1>401 Unauthorized</h1>"
                                       "</body></html>",
                                       "text/html");
                  return;
              }
              // The handler gets library_ itself, not a copy, so whatever it changes is what the
              // next request and library() see.
              handler(request, captures, library_, response);
          });
}

void FakeMediaServer::registerRoutes() {
    // Registered with route rather than serve, so it answers without any token; it still locks
    // because setVersion may write version_ from another thread.
    route("GET", "/identity", [this](const RecordedRequest&, const auto&, httplib::Response& response) {
        const std::scoped_lock lock(mutex_);
        answerJSON(response, {{"MediaContainer",
                               {{"size", 0},
                                {"claimed", true},
                                {"machineIdentifier", machineIdentifier_},
                                {"version", version_}}}});
    });

    // Scans and server upkeep.
    serve("GET", "/library/sections/([^/]+)/refresh", [](const auto& request, const auto& captures, auto& library,
                                                          httplib::Response& response) {
        // An unknown section key answers 404 and logs nothing.
        if (library.section(captures[0]) == nullptr) return answerStatus(response, 404);
        // A "path" query item makes this a partial scan, logged for example as "scan 1
        // /media/Movies"; without a path the entry is "refresh 1", or "refresh 1 force" when force
        // is exactly "1".
        if (const auto path = request.queryValue("path")) {
            library.upkeepLog.push_back("scan " + captures[0] + " " + *path);
        } else {
            library.upkeepLog.push_back("refresh " + captures[0] + (request.queryValue("force") == "1" ? " force" : ""));
        }
        answerStatus(response, 200);
    });
    // Registers a route that only checks the section exists and logs `name` with its key; for
    // example, DELETE /library/sections/2/indexes logs "deleteIndexes 2".
    const auto sectionUpkeep = [this](const std::string& method, const std::string& suffix, const std::string& name) {
        serve(method, "/library/sections/([^/]+)/" + suffix,
              [name](const auto&, const auto& captures, auto& library, httplib::Response& response) {
                  if (library.section(captures[0]) == nullptr) return answerStatus(response, 404);
                  library.upkeepLog.push_back(name + " " + captures[0]);
                  answerStatus(response, 200);
              });
    };
    sectionUpkeep("DELETE", "indexes", "deleteIndexes");
    sectionUpkeep("PUT", "emptyTrash", "emptyTrash");
    serve("PUT", "/library/clean/bundles", [](const auto&, const auto&, auto& library, httplib::Response& response) {
        library.upkeepLog.emplace_back("cleanBundles");
        answerStatus(response, 200);
    });
    serve("PUT", "/library/optimize", [](const auto&, const auto&, auto& library, httplib::Response& response) {
        library.upkeepLog.emplace_back("optimize");
        answerStatus(response, 200);
    });

    // The butler and the server's preferences.
    serve("GET", "/butler", [](const auto&, const auto&, auto& library, httplib::Response& response) {
        // Each task's title repeats its name, and its description is empty.
        nlohmann::json tasks = nlohmann::json::array();
        for (const FakeButlerTask& task : library.butlerTasks)
            tasks.push_back({{"name", task.name},
                             {"interval", task.interval},
                             {"scheduleRandomized", task.scheduleRandomized},
                             {"enabled", task.enabled},
                             {"title", task.name},
                             {"description", ""}});
        answerJSON(response, {{"ButlerTasks", {{"ButlerTask", tasks}}}});
    });
    serve("POST", "/butler/([^/]+)", [](const auto&, const auto& captures, auto& library, httplib::Response& response) {
        const auto& tasks = library.butlerTasks;
        // Only a task already listed in butlerTasks can be started; the run is logged as "butler
        // <name>" and the task list itself stays unchanged.
        if (std::none_of(tasks.begin(), tasks.end(), [&](const auto& task) { return task.name == captures[0]; }))
            return answerStatus(response, 404);
        library.upkeepLog.push_back("butler " + captures[0]);
        answerStatus(response, 200);
    });
    serve("GET", "/:/prefs", [](const auto&, const auto&, auto& library, httplib::Response& response) {
        nlohmann::json settings = nlohmann::json::array();
        // Labels repeat the id, and ids starting with "Butler" are marked advanced.
        for (const auto& [id, value] : library.serverPreferences)
            settings.push_back({{"id", id},
                                {"label", id},
                                {"type", preferenceType(id)},
                                {"value", preferenceValue(id, value)},
                                {"hidden", false},
                                {"advanced", id.starts_with("Butler")},
                                {"group", "general"}});
        answerJSON(response, {{"MediaContainer", {{"size", settings.size()}, {"Setting", settings}}}});
    });
    serve("PUT", "/:/prefs", [](const auto& request, const auto&, auto& library, httplib::Response& response) {
        // Every query item is stored as given, with no check that the id is known or that the
        // value fits its type; typing happens only on read, through preferenceValue.
        for (const auto& [id, value] : request.queryItems) library.serverPreferences[id] = value;
        answerStatus(response, 200);
    });

    // Library sections as a whole.
    serve("GET", "/library/sections/([^/]+)/prefs",
          [](const auto&, const auto& captures, auto& library, httplib::Response& response) {
              const FakeLibrarySection* section = library.section(captures[0]);
              if (section == nullptr) return answerStatus(response, 404);
              nlohmann::json settings = nlohmann::json::array();
              for (const FakeSetting& setting : section->preferences) settings.push_back(settingJSON(setting));
              answerJSON(response, {{"MediaContainer", {{"size", settings.size()}, {"Setting", settings}}}});
          });
    serve("PUT", "/library/sections/([^/]+)/prefs",
          [](const auto& request, const auto& captures, auto& library, httplib::Response& response) {
              FakeLibrarySection* section = library.section(captures[0]);
              if (section == nullptr) return answerStatus(response, 404);
              // Query items that name no existing setting of the section are skipped, and the
              // reply is still 200.
              for (const auto& [id, value] : request.queryItems) {
                  for (FakeSetting& setting : section->preferences)
                      if (setting.id == id) setting.value = value;
              }
              answerStatus(response, 200);
          });
    serve("DELETE", "/library/sections/([^/]+)",
          [](const auto&, const auto& captures, auto& library, httplib::Response& response) {
              // erase_if's result is not used here; comparing the size before and after tells
              // whether a section with that key existed.
              const auto before = library.sections.size();
              std::erase_if(library.sections, [&](const auto& section) { return section.key == captures[0]; });
              answerStatus(response, library.sections.size() < before ? 200 : 404);
          });
    serve("POST", "/library/sections", [](const auto& request, const auto&, auto& library, httplib::Response& response) {
        FakeLibrarySection section;
        section.key = library.nextSectionKey();
        section.title = request.queryValue("name").value_or("");
        section.type = request.queryValue("type").value_or("");
        section.agent = request.queryValue("agent").value_or("");
        section.scanner = request.queryValue("scanner").value_or("");
        section.language = request.queryValue("language").value_or("");
        // A missing or empty name or type answers 400, and no section is added.
        if (section.title.empty() || section.type.empty()) return answerStatus(response, 400);
        for (const auto& [name, value] : request.queryItems) {
            if (name == "location") section.locations.push_back(value);
            // A query item named "prefs[x]" becomes a setting with id "x": for "prefs[foo]", size
            // 10, substr(6, 3) gives "foo". Every "location" item is kept, in request order.
            if (name.starts_with("prefs[") && name.ends_with("]"))
                section.preferences.push_back({name.substr(6, name.size() - 7), name, "text", "", value});
        }
        library.sections.push_back(section);
        // The reply carries only the new section's key and title.
        answerJSON(response, {{"MediaContainer",
                               {{"size", 1}, {"Directory", {{{"key", section.key}, {"title", section.title}}}}}}});
    });

    // Watch state, per acting token.
    const auto watchState = [this](const std::string& path, bool progress) {
        serve("GET", path, [progress](const auto& request, const auto&, auto& library, httplib::Response& response) {
            const auto key = request.queryValue("key");
            if (!key || request.queryValue("identifier") != "com.plexapp.plugins.library")
                return answerStatus(response, 400);
            // State is filed first by the token from the header, or by the empty string when the
            // header is absent, then by item key; operator[] creates an entry on first use.
            FakeWatchState& state = library.watchState[request.header("X-Plex-Token").value_or("")][*key];
            if (progress) {
                try {
                    // A missing or non-numeric "time" makes stoll throw, which answers 400;
                    // "time=90000" stores viewOffset 90000 and leaves `watched` as it was.
                    state.viewOffset = std::stoll(request.queryValue("time").value_or(""));
                } catch (const std::exception&) {
                    return answerStatus(response, 400);
                }
            } else {
                // Scrobbling marks the item watched and clears any saved position.
                state.watched = true;
                state.viewOffset.reset();
            }
            answerStatus(response, 200);
        });
    };
    watchState("/:/scrobble", false);
    watchState("/:/progress", true);

    registerItemRoutes();
}

}  // namespace korvessa::testing
