#pragma once

#include "Foundation/AppConfiguration.h"
#include "Foundation/KorvessaError.h"
#include "Jobs/JobExecutorContext.h"
#include "Jobs/LibraryInfo.h"
#include "Jobs/ServerInfo.h"
#include "PlexAPI/Client.h"
#include "PlexAPI/PlexResource.h"
#include "Services/QueueManager.h"
#include "Services/TempiroHelperManager.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {
class TempiroStore;
}

namespace korvessa::gui {

class CompoundJobQueue;

// The error of the connection and server operations.
class ConnectionError : public KorvessaError {
public:
    enum class Case { noToken, configurationError, tokenNotStored };
    explicit ConnectionError(Case errorCase);
    [[nodiscard]] Case errorCase() const noexcept { return case_; }

private:
    Case case_;
};

// Where start-up finds its files and how it reaches the account service and the servers.
struct AppStateSettings {
    std::filesystem::path databaseFile;
    std::filesystem::path configFile;
    PlexAPI::ClientSettings clientSettings;
    std::shared_ptr<HttpTransport> transport;
    // Lists the current server's libraries; absent: the media-server client's section listing.
    std::function<std::vector<LibraryInfo>(const PlexAPI::Client&, const PlexAPI::PlexResource&)> listLibraries;
    // How the queue manager runs jobs; its executor's client settings and transport are
    // replaced by the two above, so jobs reach the same services as the shell. An empty
    // startHelper asks the agent through `helper`.
    QueueManagerOptions queue;
    // Where the agent's registration runs systemctl; tests point it at a stand-in.
    TempiroHelperManager::Settings helper;

    [[nodiscard]] static AppStateSettings standard();
};

// The desktop application's central state: connection, servers, libraries, the loaded
// configuration, the scheduler store and the one-shot requests with which screens ask the
// shell for a sheet, a section or a guide page. Lives on the GUI thread; network work runs on
// the thread pool and its results come back queued. A result that belongs to an older check
// or to a server that is no longer current is dropped.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(ConnectionState connectionState READ connectionState NOTIFY connectionStateChanged)
    Q_PROPERTY(QString currentServerName READ currentServerName NOTIFY currentServerChanged)
    Q_PROPERTY(QString serverVersion READ serverVersion NOTIFY serverVersionChanged)
    Q_PROPERTY(LibraryLoadState libraryLoadState READ libraryLoadState NOTIFY libraryLoadStateChanged)
    Q_PROPERTY(qint64 quilloryUnreadCount READ quilloryUnreadCount NOTIFY quilloryUnreadCountChanged)
    Q_PROPERTY(bool isOnboardingComplete READ isOnboardingComplete WRITE setOnboardingComplete NOTIFY
                   isOnboardingCompleteChanged)
    Q_PROPERTY(bool needsPathMappingsSetup READ needsPathMappingsSetup WRITE setNeedsPathMappingsSetup NOTIFY
                   needsPathMappingsSetupChanged)
    Q_PROPERTY(bool showAbout READ showAbout WRITE setShowAbout NOTIFY showAboutChanged)
    Q_PROPERTY(bool showReportBug READ showReportBug WRITE setShowReportBug NOTIFY showReportBugChanged)
    Q_PROPERTY(
        bool showRequestFeature READ showRequestFeature WRITE setShowRequestFeature NOTIFY showRequestFeatureChanged)
    Q_PROPERTY(
        QString navigateToSection READ navigateToSection WRITE setNavigateToSection NOTIFY navigateToSectionChanged)
    Q_PROPERTY(
        QString pendingGuideAnchor READ pendingGuideAnchor WRITE setPendingGuideAnchor NOTIFY pendingGuideAnchorChanged)
    Q_PROPERTY(
        QString pendingSettingsTab READ pendingSettingsTab WRITE setPendingSettingsTab NOTIFY pendingSettingsTabChanged)

public:
    enum class ConnectionState { connected, disconnected, checking, noToken };
    Q_ENUM(ConnectionState)
    enum class LibraryLoadState { idle, loading, loaded, error };
    Q_ENUM(LibraryLoadState)

    // Opens and migrates the scheduler store (throws TempiroStoreError when it cannot: the
    // application cannot start without it), creates the queue manager on it, loads the
    // configuration (which starts the connection check when a token exists), configures the
    // queue manager, drops the compound job queue's legacy history, reads the unread news
    // count and registers the background agent when its unit files are missing. A failed
    // registration is printed; start-up goes on.
    explicit AppState(AppStateSettings settings = AppStateSettings::standard(), QObject* parent = nullptr);
    ~AppState() override;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;
    AppState(AppState&&) = delete;
    AppState& operator=(AppState&&) = delete;

    [[nodiscard]] TempiroStore& store() noexcept { return *store_; }
    [[nodiscard]] QueueManager& queueManager() noexcept { return *queueManager_; }
    [[nodiscard]] CompoundJobQueue& compoundJobQueue() noexcept { return *compoundJobQueue_; }
    // What the job executor reads of the application: the configuration, the current server
    // and the scheduler store, as they stand when a job starts.
    [[nodiscard]] const JobExecutorContext& executorContext() const noexcept;
    [[nodiscard]] const std::optional<AppConfiguration>& configuration() const noexcept { return configuration_; }
    [[nodiscard]] ConnectionState connectionState() const noexcept { return connectionState_; }
    [[nodiscard]] QString currentServerName() const { return text(currentServerName_); }
    [[nodiscard]] const std::optional<std::string>& currentServer() const noexcept { return currentServerName_; }
    [[nodiscard]] const std::optional<std::string>& currentServerMachineId() const noexcept {
        return currentServerMachineId_;
    }
    [[nodiscard]] QString serverVersion() const;
    [[nodiscard]] const std::vector<ServerInfo>& allServers() const noexcept { return allServers_; }
    [[nodiscard]] std::vector<ServerInfo> enabledServers() const;
    [[nodiscard]] std::vector<ServerInfo> ownedEnabledServers() const;
    [[nodiscard]] bool isServerEnabled(const std::string& serverId) const;
    [[nodiscard]] const std::vector<LibraryInfo>& libraries() const noexcept { return libraries_; }
    [[nodiscard]] LibraryLoadState libraryLoadState() const noexcept { return libraryLoadState_; }
    [[nodiscard]] const std::string& libraryLoadError() const noexcept { return libraryLoadError_; }
    [[nodiscard]] qint64 quilloryUnreadCount() const noexcept { return quilloryUnreadCount_; }
    [[nodiscard]] bool isOnboardingComplete() const noexcept { return isOnboardingComplete_; }
    [[nodiscard]] bool needsPathMappingsSetup() const noexcept { return needsPathMappingsSetup_; }
    [[nodiscard]] bool showAbout() const noexcept { return showAbout_; }
    [[nodiscard]] bool showReportBug() const noexcept { return showReportBug_; }
    [[nodiscard]] bool showRequestFeature() const noexcept { return showRequestFeature_; }
    [[nodiscard]] QString navigateToSection() const { return navigateToSection_; }
    [[nodiscard]] QString pendingGuideAnchor() const { return pendingGuideAnchor_; }
    // The settings tab a screen wants shown next; empty when none is pending.
    [[nodiscard]] QString pendingSettingsTab() const { return pendingSettingsTab_; }
    void setPendingSettingsTab(const QString& tab);

    void setOnboardingComplete(bool value);
    void setNeedsPathMappingsSetup(bool value);
    void setShowAbout(bool value);
    void setShowReportBug(bool value);
    void setShowRequestFeature(bool value);
    void setNavigateToSection(const QString& value);
    void setPendingGuideAnchor(const QString& value);

    // Letter case ignored.
    [[nodiscard]] std::optional<std::string> machineIdentifier(const std::string& serverName) const;
    [[nodiscard]] std::optional<PlexAPI::PlexResource> resource(const std::string& serverName) const;
    [[nodiscard]] std::optional<PlexAPI::PlexResource> currentServerResource() const;

    void loadConfiguration();
    // Checks the token with the account service, then discovers the servers; failures show
    // only in connectionState.
    void checkConnection();
    // Stores the token (a store that refuses it throws ConnectionError::tokenNotStored and
    // changes nothing), then connects; `done` gets the connection's error text, or none.
    void updateToken(const std::string& token, std::function<void(std::optional<QString>)> done);
    // Throws ConnectionError when there is no configuration or the stored token cannot be deleted.
    void removeToken();
    // Owned, enabled servers only (exact name). Throws ConnectionError or the configuration
    // file's write error; nothing changes when the write fails.
    void selectServer(const std::string& name);
    void clearDefaultServer();
    // Throws the write error and keeps the old list when the configuration cannot be written.
    void setServerEnabled(const ServerInfo& server, bool enabled);
    void loadLibraries();
    void refreshQuilloryUnreadCount();

signals:
    void connectionStateChanged();
    void serversChanged();
    void currentServerChanged();
    void serverVersionChanged();
    void librariesChanged();
    void libraryLoadStateChanged();
    void configurationChanged();
    void quilloryUnreadCountChanged();
    void isOnboardingCompleteChanged();
    void needsPathMappingsSetupChanged();
    void showAboutChanged();
    void showReportBugChanged();
    void showRequestFeatureChanged();
    void navigateToSectionChanged();
    void pendingGuideAnchorChanged();
    void pendingSettingsTabChanged();
    // The queue manager or the compound job queue changed; a burst arrives as one signal
    // 100 ms after its last change.
    void managersChanged();
    // A job ended or a poll found new runs: the scheduler calendar has runs to show again.
    void calendarReloadRequested();

private:
    class ExecutorContext;

    void connectQueueManager();
    void registerHelperWhenMissing();
    [[nodiscard]] static QString text(const std::optional<std::string>& value);
    [[nodiscard]] std::optional<std::string> usableToken() const;
    [[nodiscard]] PlexAPI::Client client(const std::string& token) const;
    void startConnection(std::function<void(std::optional<QString>)> done);
    void applyDiscovery(std::vector<PlexAPI::PlexResource> resources);
    void setConnectionState(ConnectionState state);
    void setCurrentServer(const std::optional<std::string>& name);
    void setLibraryState(LibraryLoadState state, std::string error, std::optional<std::vector<LibraryInfo>> libraries);
    void saveConfiguration(const AppConfiguration& changed);
    void fetchServerVersion();
    // Runs `work` on the thread pool and `apply` with its result back on this object's thread.
    template <typename Result>
    void runInBackground(std::function<Result()> work, std::function<void(Result)> apply);

    AppStateSettings settings_;
    // Declared before the queue manager, which uses them until its own end.
    QTimer changeDebounce_;
    std::unique_ptr<TempiroStore> store_;
    std::unique_ptr<ExecutorContext> executorContext_;
    std::unique_ptr<QueueManager> queueManager_;
    std::unique_ptr<CompoundJobQueue> compoundJobQueue_;
    std::optional<AppConfiguration> configuration_;
    ConnectionState connectionState_ = ConnectionState::noToken;
    std::optional<std::string> currentServerName_;
    std::optional<std::string> currentServerMachineId_;
    std::optional<PlexAPI::PlexServerVersion> serverVersion_;
    std::vector<ServerInfo> allServers_;
    std::vector<PlexAPI::PlexResource> serverResources_;
    std::vector<LibraryInfo> libraries_;
    LibraryLoadState libraryLoadState_ = LibraryLoadState::idle;
    std::string libraryLoadError_;
    qint64 quilloryUnreadCount_ = 0;
    bool isOnboardingComplete_ = false;
    bool needsPathMappingsSetup_ = false;
    bool showAbout_ = false;
    bool showReportBug_ = false;
    bool showRequestFeature_ = false;
    QString navigateToSection_;
    QString pendingGuideAnchor_;
    QString pendingSettingsTab_;
    // Raised by every check, token change and server change, so late results can tell they
    // are stale.
    std::uint64_t connectionGeneration_ = 0;
    std::uint64_t serverGeneration_ = 0;
};

}  // namespace korvessa::gui
