/*
 * Holds the shell's shared state: the loaded configuration, the discovered servers, the current
 * server with its version and libraries, and the queue manager built over the scheduler store.
 * Construction loads the configuration and, when there is a token, starts a connection check.
 * Discovery then picks a current server and loads its version and libraries. Network work runs on
 * the global thread pool, and the results are applied back on the application thread. The counters
 * connectionGeneration_ and serverGeneration_ let a callback drop a result that a newer check,
 * token change or server switch has outdated. Setters emit their change signal only when the value
 * really changes.
 */
#include "App/AppState.h"

// Qt's "forever" macro would rewrite a retention value of the scheduler store.
#undef forever

#include "Foundation/KeychainManager.h"
#include "Foundation/ServerSelector.h"
#include "Foundation/UserDefaults.h"
#include "PlexAPI/PlexLibrary.h"
#include "PlexAPI/PlexServerVersion.h"
#include "Scheduler/TempiroStore.h"
#include "Services/BookmarkManager.h"
#include "Services/CompoundJobQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <variant>

namespace korvessa::gui {
namespace {

// Lower-cases byte by byte through unsigned char, so bytes above 127 never reach tolower as
// negative values; resource uses it for matching names without regard to case.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Rethrows the stored error to read its text: the error's own message for KorvessaError, what()
// for any other standard exception.
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const KorvessaError& known) {
        return known.message();
    } catch (const std::exception& other) {
        return other.what();
    }
}

// A missing refreshing flag counts as not scanning, and a section counts as other videos only when
// its scanner name equals that exact string.
LibraryInfo libraryInfo(const PlexAPI::PlexLibrary& section) {
    return {.id = section.uuid,
            .key = section.key,
            .name = section.title,
            .type = LibraryInfo::libraryType(section.type),
            .isScanning = section.refreshing.value_or(false),
            .isOtherVideos = section.scanner == "Plex Video Files"};
}

// The default library lister, used by loadLibraries when the settings supply none.
std::vector<LibraryInfo> listWithClient(const PlexAPI::Client& client, const PlexAPI::PlexResource& server) {
    std::vector<LibraryInfo> libraries;
    for (const auto& section : client.getLibraries(server)) libraries.push_back(libraryInfo(section));
    return libraries;
}

// The queue manager's options with the shell's own client settings and transport, and the
// agent asked through the shell's systemctl.
QueueManagerOptions queueOptions(const AppStateSettings& settings) {
    QueueManagerOptions options = settings.queue;
    options.executorOptions.clientSettings = settings.clientSettings;
    options.executorOptions.transport = settings.transport;
    // A startHelper given by the caller is kept. Otherwise the helper settings are copied into the
    // closure, so it does not depend on settings living on.
    if (!options.startHelper) {
        options.startHelper = [helper = settings.helper] { TempiroHelperManager::startHelper(helper); };
    }
    return options;
}

// A background result: the value, or the error that ended the work.
template <typename Value>
using Outcome = std::variant<Value, std::exception_ptr>;

}  // namespace

// Each case other than noToken and configurationError gets the secret-store message.
ConnectionError::ConnectionError(Case errorCase)
    : KorvessaError(errorCase == Case::noToken              ? "No Plex token configured"
                    : errorCase == Case::configurationError ? "Configuration error"
                                                            : "The token could not be stored in the secret store"),
      case_(errorCase) {}

// listLibraries is left empty, so loadLibraries falls back to listWithClient.
AppStateSettings AppStateSettings::standard() {
    return {.databaseFile = TempiroStore::defaultDatabaseURL(),
            .configFile = AppConfiguration::configFileURL(),
            .clientSettings = {},
            .transport = PlexAPI::Client::sharedTransport(),
            .listLibraries = {},
            .queue = {},
            .helper = {}};
}

// The executor reads the application through this: AppState's own accessors of the same
// names serve the screens with other types.
class AppState::ExecutorContext final : public JobExecutorContext {
public:
    // Holds a reference to the owning AppState, which keeps this object in executorContext_, so it
    // lives no longer than the state. configuration() returns a copy of the configuration as it is
    // at that moment.
    explicit ExecutorContext(const AppState& state) : state_(state) {}

    [[nodiscard]] std::optional<AppConfiguration> configuration() const override { return state_.configuration_; }
    [[nodiscard]] std::optional<std::string> currentServerName() const override { return state_.currentServerName_; }
    [[nodiscard]] TempiroStore* tempiroStore() const override { return state_.store_.get(); }

private:
    const AppState& state_;
};

// The queue manager is given *store_ and settings drawn from settings_, so both must exist before
// it is built. In the body the configuration loads before the queue manager is configured, so the
// executor context already answers with it.
AppState::AppState(AppStateSettings settings, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      store_(std::make_unique<TempiroStore>(settings_.databaseFile)),
      executorContext_(std::make_unique<ExecutorContext>(*this)),
      queueManager_(std::make_unique<QueueManager>(*store_, queueOptions(settings_))),
      compoundJobQueue_(std::make_unique<CompoundJobQueue>()) {
    loadConfiguration();
    queueManager_->configure(executorContext_.get());
    // Old history is cleared from the defaults given in the queue options, or from the standard
    // defaults when none are given.
    CompoundJobQueue::removeLegacyHistory(settings_.queue.defaults ? *settings_.queue.defaults
                                                                   : UserDefaults::standard());
    connectQueueManager();
    refreshQuilloryUnreadCount();
    registerHelperWhenMissing();
}

// Defined here, where ExecutorContext is a complete type, so that its unique_ptr member can be
// destroyed.
AppState::~AppState() = default;

const JobExecutorContext& AppState::executorContext() const noexcept {
    return *executorContext_;
}

void AppState::connectQueueManager() {
    // Screens redraw on every announcement, so a burst of queue changes becomes one.
    changeDebounce_.setSingleShot(true);
    // The single-shot timer restarts on each queue signal, so managersChanged fires once, 100 ms
    // after the last change. Three signals 30 ms apart give one emission about 160 ms after the
    // first.
    changeDebounce_.setInterval(std::chrono::milliseconds(100));
    connect(&changeDebounce_, &QTimer::timeout, this, &AppState::managersChanged);
    const auto restart = [this] { changeDebounce_.start(); };
    QueueManager* const queue = queueManager_.get();
    connect(queue, &QueueManager::currentJobChanged, this, restart);
    connect(queue, &QueueManager::completedJobsChanged, this, restart);
    connect(queue, &QueueManager::queuesChanged, this, restart);
    connect(queue, &QueueManager::activeRunsChanged, this, restart);
    connect(queue, &QueueManager::recentRunsChanged, this, restart);
    connect(queue, &QueueManager::scheduledJobsChanged, this, restart);
    // The compound job queue never changes (every job runs through the queue manager), so it
    // has nothing to forward.
    connect(queue, &QueueManager::unreadNewsCountMayHaveChanged, this, &AppState::refreshQuilloryUnreadCount);
    // Calendar reloads are forwarded at once, without the debounce.
    connect(queue, &QueueManager::calendarReloadRequested, this, &AppState::calendarReloadRequested);
}

// Installs only when either unit file is missing. With the error_code overload, a filesystem error
// reads as missing instead of throwing, so install is tried.
void AppState::registerHelperWhenMissing() {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(TempiroHelperManager::serviceFileURL(), error) &&
        fs::exists(TempiroHelperManager::timerFileURL(), error)) {
        return;
    }
    try {
        TempiroHelperManager::install(settings_.helper);
        std::cout << "AppState: Installed TempiroHelper launch agent" << std::endl;
    } catch (const std::exception&) {
        // Scheduled work waits for the agent; the next start tries again.
        std::cout << "AppState: Failed to install TempiroHelper: " << describe(std::current_exception()) << std::endl;
    }
}

// work runs on a pool thread and must use only its captured values. Its result is moved into a
// call queued to the application object's thread. The QPointer drops that result if this AppState
// has been destroyed meanwhile. Callers catch their own errors inside work and return them as an
// Outcome.
template <typename Result>
void AppState::runInBackground(std::function<Result()> work, std::function<void(Result)> apply) {
    QPointer<AppState> self(this);
    QThreadPool::globalInstance()->start([self, work = std::move(work), apply = std::move(apply)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, apply = std::move(apply), result = std::move(result)]() mutable {
                if (self) apply(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

// An absent value gives a null QString, not the text of an empty string.
QString AppState::text(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

QString AppState::serverVersion() const {
    return serverVersion_ ? QString::fromStdString(serverVersion_->raw) : QString();
}

// Keeps discovery order, which is why the first owned enabled server serves as the fallback choice
// elsewhere.
std::vector<ServerInfo> AppState::enabledServers() const {
    std::vector<ServerInfo> enabled;
    std::copy_if(allServers_.begin(), allServers_.end(), std::back_inserter(enabled),
                 [this](const ServerInfo& server) { return isServerEnabled(server.id); });
    return enabled;
}

std::vector<ServerInfo> AppState::ownedEnabledServers() const {
    auto servers = enabledServers();
    std::erase_if(servers, [](const ServerInfo& server) { return !server.owned; });
    return servers;
}

// With no configuration, or no disabled list, every server counts as enabled.
bool AppState::isServerEnabled(const std::string& serverId) const {
    if (!configuration_ || !configuration_->disabledServerIds) return true;
    const auto& disabled = *configuration_->disabledServerIds;
    return std::find(disabled.begin(), disabled.end(), serverId) == disabled.end();
}

// Matching ignores case and the first match wins, so "Home" finds a server named "home".
std::optional<PlexAPI::PlexResource> AppState::resource(const std::string& serverName) const {
    const auto wanted = lowercased(serverName);
    for (const auto& candidate : serverResources_) {
        if (lowercased(candidate.name) == wanted) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> AppState::machineIdentifier(const std::string& serverName) const {
    const auto found = resource(serverName);
    return found ? std::optional(found->clientIdentifier) : std::nullopt;
}

std::optional<PlexAPI::PlexResource> AppState::currentServerResource() const {
    return currentServerName_ ? resource(*currentServerName_) : std::nullopt;
}

// An empty stored token counts as no token, so neither a connection nor a library load is
// attempted with it.
std::optional<std::string> AppState::usableToken() const {
    if (!configuration_ || !configuration_->plexToken || configuration_->plexToken->empty()) return std::nullopt;
    return configuration_->plexToken;
}

// Builds a new client for each call, over the transport and client settings given at construction.
PlexAPI::Client AppState::client(const std::string& token) const {
    return PlexAPI::Client(token, settings_.transport, settings_.clientSettings);
}

// Every setter below follows one rule: an equal value returns early, so a change signal always
// means a real change.
void AppState::setOnboardingComplete(bool value) {
    if (isOnboardingComplete_ == value) return;
    isOnboardingComplete_ = value;
    emit isOnboardingCompleteChanged();
}
void AppState::setNeedsPathMappingsSetup(bool value) {
    if (needsPathMappingsSetup_ == value) return;
    needsPathMappingsSetup_ = value;
    emit needsPathMappingsSetupChanged();
}
void AppState::setShowAbout(bool value) {
    if (showAbout_ == value) return;
    showAbout_ = value;
    emit showAboutChanged();
}
void AppState::setShowReportBug(bool value) {
    if (showReportBug_ == value) return;
    showReportBug_ = value;
    emit showReportBugChanged();
}
void AppState::setShowRequestFeature(bool value) {
    if (showRequestFeature_ == value) return;
    showRequestFeature_ = value;
    emit showRequestFeatureChanged();
}
void AppState::setNavigateToSection(const QString& value) {
    if (navigateToSection_ == value) return;
    navigateToSection_ = value;
    emit navigateToSectionChanged();
}
void AppState::setPendingGuideAnchor(const QString& value) {
    if (pendingGuideAnchor_ == value) return;
    pendingGuideAnchor_ = value;
    emit pendingGuideAnchorChanged();
}

void AppState::setPendingSettingsTab(const QString& tab) {
    if (pendingSettingsTab_ == tab) return;
    pendingSettingsTab_ = tab;
    emit pendingSettingsTabChanged();
}

void AppState::setConnectionState(ConnectionState state) {
    if (connectionState_ == state) return;
    connectionState_ = state;
    emit connectionStateChanged();
}

// The machine id is compared too, so a name that maps to another server after rediscovery still
// counts as a change. The counter bump makes pending version and library results for the old
// server drop.
void AppState::setCurrentServer(const std::optional<std::string>& name) {
    const auto machineId = name ? machineIdentifier(*name) : std::nullopt;
    if (name == currentServerName_ && machineId == currentServerMachineId_) return;
    currentServerName_ = name;
    currentServerMachineId_ = machineId;
    ++serverGeneration_;
    emit currentServerChanged();
}

// The load state is always announced. Libraries are replaced only when a list is passed, so
// loading passes nullopt and keeps the old list on screen.
void AppState::setLibraryState(LibraryLoadState state, std::string error,
                               std::optional<std::vector<LibraryInfo>> libraries) {
    libraryLoadState_ = state;
    libraryLoadError_ = std::move(error);
    emit libraryLoadStateChanged();
    if (libraries) {
        libraries_ = std::move(*libraries);
        emit librariesChanged();
    }
}

// A configuration that fails to load leaves none at all, which sends the screens to onboarding in
// the noToken state. When it loads, onboarding counts as complete exactly when a token is present.
void AppState::loadConfiguration() {
    try {
        configuration_ = AppConfiguration::load(settings_.configFile);
    } catch (const std::exception&) {
        configuration_.reset();
        emit configurationChanged();
        setOnboardingComplete(false);
        setConnectionState(ConnectionState::noToken);
        return;
    }
    emit configurationChanged();
    setOnboardingComplete(configuration_->plexToken.has_value());
    currentServerName_ = configuration_->defaultServerName;
    emit currentServerChanged();
    BookmarkManager::shared().startAccessingAllBookmarks();
    if (configuration_->plexToken) {
        checkConnection();
    } else {
        setConnectionState(ConnectionState::noToken);
    }
}

void AppState::checkConnection() {
    startConnection({});
}

// done receives an error text, or nullopt on success. It is never called when a newer check or a
// token change has replaced this one, since the stale result returns before reaching it.
void AppState::startConnection(std::function<void(std::optional<QString>)> done) {
    const auto token = usableToken();
    if (!token) {
        setConnectionState(ConnectionState::noToken);
        if (done) done(QString::fromStdString(ConnectionError(ConnectionError::Case::noToken).message()));
        return;
    }
    // Taken before the work starts; each later check or removeToken bumps the counter, so this
    // result will be ignored.
    const auto generation = ++connectionGeneration_;
    setConnectionState(ConnectionState::checking);
    const auto account = client(*token);
    runInBackground<Outcome<std::vector<PlexAPI::PlexResource>>>(
        [account]() -> Outcome<std::vector<PlexAPI::PlexResource>> {
            try {
                (void)account.getUser();
                // getUser runs first and its result is discarded, so a rejected token fails there
                // before servers are listed.
                return account.findServers();
            } catch (...) {
                return std::current_exception();
            }
        },
        [this, generation, done](Outcome<std::vector<PlexAPI::PlexResource>> outcome) {
            if (generation != connectionGeneration_) return;  // a newer check or token change took over
            if (auto* error = std::get_if<std::exception_ptr>(&outcome)) {
                setConnectionState(ConnectionState::disconnected);
                allServers_.clear();
                emit serversChanged();
                if (done) done(QString::fromStdString(describe(*error)));
                return;
            }
            applyDiscovery(std::move(std::get<0>(outcome)));
            setConnectionState(ConnectionState::connected);
            if (done) done(std::nullopt);
        });
}

// Replaces the discovered list, then picks the current server. The preferred name is taken if it
// matches an owned server, otherwise the first owned enabled server, otherwise none. For example,
// a preferred "Den" that is shared yields the first owned enabled one, such as "Office". The
// version and libraries then load for whichever is current.
void AppState::applyDiscovery(std::vector<PlexAPI::PlexResource> resources) {
    serverResources_ = std::move(resources);
    allServers_.clear();
    for (const auto& server : serverResources_)
        allServers_.push_back({server.clientIdentifier, server.name, server.owned});
    emit serversChanged();
    if (configuration_) {
        const auto preferred = ServerSelector::preferredServerName(serverResources_, *configuration_);
        const auto match = std::find_if(allServers_.begin(), allServers_.end(),
                                        [&](const ServerInfo& server) { return server.name == preferred; });
        std::optional<std::string> chosen;
        if (match != allServers_.end() && match->owned) {
            chosen = preferred;
        } else if (const auto owned = ownedEnabledServers(); !owned.empty()) {
            chosen = owned.front().name;
        }
        setCurrentServer(chosen);
    }
    fetchServerVersion();
    loadLibraries();
}

// Without a current server or token, the version is cleared rather than left showing the old
// server's.
void AppState::fetchServerVersion() {
    const auto server = currentServerResource();
    const auto token = usableToken();
    if (!server || !token) {
        serverVersion_.reset();
        emit serverVersionChanged();
        return;
    }
    const auto generation = serverGeneration_;
    const auto account = client(*token);
    runInBackground<std::optional<PlexAPI::PlexServerVersion>>(
        [account, server = *server]() {
            // Falls back to parsing the version string that discovery reported when the server's
            // own answer is absent.
            if (auto version = account.getServerVersion(server)) return version;
            return PlexAPI::PlexServerVersion::parse(server.productVersion);
        },
        [this, generation](std::optional<PlexAPI::PlexServerVersion> version) {
            if (generation != serverGeneration_) return;  // another server became current meanwhile
            serverVersion_ = std::move(version);
            emit serverVersionChanged();
        });
}

void AppState::loadLibraries() {
    const auto token = usableToken();
    // Missing token or server sets an error state with an empty list, so no libraries from an
    // earlier server remain visible.
    if (!token) return setLibraryState(LibraryLoadState::error, "No token configured", std::vector<LibraryInfo>{});
    const auto server = currentServerResource();
    if (!server) return setLibraryState(LibraryLoadState::error, "No server selected", std::vector<LibraryInfo>{});
    setLibraryState(LibraryLoadState::loading, {}, std::nullopt);
    const auto generation = serverGeneration_;
    runInBackground<Outcome<std::vector<LibraryInfo>>>(
        [list = settings_.listLibraries ? settings_.listLibraries : decltype(settings_.listLibraries)(listWithClient),
         account = client(*token), server = *server]() -> Outcome<std::vector<LibraryInfo>> {
            try {
                return list(account, server);
            } catch (...) {
                return std::current_exception();
            }
        },
        [this, generation](Outcome<std::vector<LibraryInfo>> outcome) {
            if (generation != serverGeneration_) return;  // the libraries of a server no longer current
            if (auto* error = std::get_if<std::exception_ptr>(&outcome)) {
                return setLibraryState(LibraryLoadState::error, describe(*error), std::vector<LibraryInfo>{});
            }
            setLibraryState(LibraryLoadState::loaded, {}, std::move(std::get<0>(outcome)));
        });
}

// Storing the token in the secret store comes first. On failure it throws tokenNotStored, and the
// configuration keeps its old token.
void AppState::updateToken(const std::string& token, std::function<void(std::optional<QString>)> done) {
    if (!configuration_) throw ConnectionError(ConnectionError::Case::configurationError);
    if (!KeychainManager::savePlexToken(token)) throw ConnectionError(ConnectionError::Case::tokenNotStored);
    configuration_->plexToken = token;
    emit configurationChanged();
    setOnboardingComplete(true);
    startConnection(std::move(done));
}

void AppState::removeToken() {
    if (!configuration_) throw ConnectionError(ConnectionError::Case::configurationError);
    if (!KeychainManager::deletePlexToken()) throw ConnectionError(ConnectionError::Case::tokenNotStored);
    // Bumped before clearing, so a connection check still running discards its result instead of
    // repopulating servers.
    ++connectionGeneration_;
    configuration_->plexToken.reset();
    emit configurationChanged();
    setConnectionState(ConnectionState::noToken);
    setCurrentServer(std::nullopt);
    serverVersion_.reset();
    emit serverVersionChanged();
    allServers_.clear();
    serverResources_.clear();
    emit serversChanged();
    setLibraryState(LibraryLoadState::idle, {}, std::vector<LibraryInfo>{});
    setOnboardingComplete(false);
}

void AppState::saveConfiguration(const AppConfiguration& changed) {
    changed.save(settings_.configFile);  // throws before anything is shown as changed
    configuration_ = changed;
    emit configurationChanged();
}

// Only an enabled, owned server is accepted; any other name throws configurationError before
// anything is saved.
void AppState::selectServer(const std::string& name) {
    if (!configuration_) throw ConnectionError(ConnectionError::Case::configurationError);
    const auto enabled = enabledServers();
    const auto match =
        std::find_if(enabled.begin(), enabled.end(), [&](const ServerInfo& server) { return server.name == name; });
    if (match == enabled.end() || !match->owned) throw ConnectionError(ConnectionError::Case::configurationError);
    auto changed = *configuration_;
    changed.defaultServerName = name;
    saveConfiguration(changed);
    setCurrentServer(name);
    fetchServerVersion();
    loadLibraries();
}

// After the default is cleared, the first owned enabled server becomes current, or none if there
// is none.
void AppState::clearDefaultServer() {
    if (!configuration_) throw ConnectionError(ConnectionError::Case::configurationError);
    auto changed = *configuration_;
    changed.defaultServerName.reset();
    saveConfiguration(changed);
    const auto owned = ownedEnabledServers();
    setCurrentServer(owned.empty() ? std::nullopt : std::optional(owned.front().name));
    loadLibraries();
}

// The disabled list holds each id at most once, and an empty list is stored as absent. Disabling
// the current server moves to the first owned enabled server and reloads libraries.
void AppState::setServerEnabled(const ServerInfo& server, bool enabled) {
    if (!configuration_) return;
    auto disabled = configuration_->disabledServerIds.value_or(std::vector<std::string>{});
    if (enabled) {
        std::erase(disabled, server.id);
    } else if (std::find(disabled.begin(), disabled.end(), server.id) == disabled.end()) {
        disabled.push_back(server.id);
    }
    auto changed = *configuration_;
    changed.disabledServerIds = disabled.empty() ? std::nullopt : std::optional(disabled);
    saveConfiguration(changed);
    if (!enabled && currentServerName_ == server.name) {
        const auto owned = ownedEnabledServers();
        setCurrentServer(owned.empty() ? std::nullopt : std::optional(owned.front().name));
        loadLibraries();
    }
}

// Announces only when the count differs from the one shown.
void AppState::refreshQuilloryUnreadCount() {
    qint64 count = 0;
    try {
        count = store_->unreadNewsCount();
    } catch (const std::exception&) {
        count = 0;  // an unreadable count shows as none, never as an old figure
    }
    if (count == quilloryUnreadCount_) return;
    quilloryUnreadCount_ = count;
    emit quilloryUnreadCountChanged();
}

}  // namespace korvessa::gui
