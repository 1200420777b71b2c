/*
 * Qt tests for AppState, which opens the scheduler store and configuration, reads the token from
 * the keychain, discovers servers through the account and loads the current server's libraries.
 * Each test builds AppState from settingsIn, which puts the database and config file in a
 * temporary folder. When an Account is given, settingsIn also points the client at its fake
 * service of three fake servers. Tests that need a connection save the account token first and use
 * QTRY to wait for asynchronous discovery, and cleanup deletes the token afterwards. Systemctl
 * calls go to a program that does not exist, unless a test installs RecordingSystemctl.
 */
#include "App/AppState.h"

#include "Foundation/CurlTransport.h"
#include "Foundation/KeychainManager.h"
#include "Foundation/Locations.h"
#include "Foundation/TempiroStoreError.h"
#include "GuiTestRegistry.h"
#include "Jobs/Job.h"
#include "Scheduler/TempiroStore.h"
#include "Services/QueueManager.h"
#include "Support/ChildProcess.h"
#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"
#include "Support/StandardOutputCapture.h"
#include "Support/TemporaryDirectory.h"

#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <sstream>

using namespace korvessa;
using namespace korvessa::gui;

namespace {

// Two owned servers and one shared one, each a fake media server listed by the fake account.
struct Account {
    // Serves the account listing that names the three media servers below.
    testing::FakeAccountService service;
    // All three servers share one token and the demo library and differ only by machine id, so
    // tests tell them apart by name or id.
    testing::FakeMediaServer alpha{"server-token", testing::FakeMediaLibrary::demo(), "machine-alpha"};
    testing::FakeMediaServer beta{"server-token", testing::FakeMediaLibrary::demo(), "machine-beta"};
    testing::FakeMediaServer shared{"server-token", testing::FakeMediaLibrary::demo(), "machine-shared"};

    Account() {
        // Only Alpha is given a version; versionComesFromIdentity expects exactly this string.
        alpha.setVersion("1.40.2.8395-c67dce28e");
        service.addServer(alpha, "Alpha");
        service.addServer(beta, "Beta");
        service.addServer(shared, "Shared");
        // Marks Shared as not owned after it is added, so the server choice rules have a shared
        // server to pass over.
        service.mutate([](testing::FakeAccount& account) {
            for (auto& resource : account.resources) {
                if (resource.name == "Shared") resource.owned = false;
            }
        });
    }
    // Finds a server's client identifier by exact name; an unknown name gives an empty string.
    [[nodiscard]] std::string id(const std::string& name) const {
        for (const auto& resource : service.account().resources) {
            if (resource.name == name) return resource.clientIdentifier;
        }
        return {};
    }
};

AppStateSettings settingsIn(const testing::TemporaryDirectory& folder, const Account* account) {
    AppStateSettings settings{.databaseFile = folder.path() / "tempiro.db",
                              .configFile = folder.path() / "config.json",
                              .clientSettings = {},
                              .transport = std::make_shared<CurlTransport>(),
                              .listLibraries = {},
                              .queue = {},
                              .helper = {}};
    // Only an account sets the client's addresses; the tests that pass nullptr save no token.
    if (account) settings.clientSettings.addresses = account->service.addresses();
    settings.queue.pollInterval = std::chrono::hours(1);  // no poll between a test's steps
    // A systemctl path inside the temporary folder that is never created.
    settings.helper.systemctl = folder.path() / "no-systemctl";
    return settings;
}

// A systemctl stand-in that records each call's arguments as one line, and an agent program
// for the unit files to name.
class RecordingSystemctl {
public:
    // The fake systemctl appends its arguments as one line to the calls file and exits 0; the
    // helper program only exits 0.
    RecordingSystemctl() {
        writeExecutable(folder_.path() / "systemctl",
                        "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + calls().string() + "'\nexit 0\n");
        writeExecutable(folder_.path() / "tempiro-helper", "#!/bin/sh\nexit 0\n");
    }

    [[nodiscard]] gui::TempiroHelperManager::Settings settings() const {
        return {.systemctl = folder_.path() / "systemctl", .helperExecutable = folder_.path() / "tempiro-helper"};
    }
    // Returns the recorded calls and deletes the file, so each check sees only the calls made
    // since the previous take. No file means no calls.
    [[nodiscard]] std::vector<std::string> takeCalls() const {
        std::vector<std::string> lines;
        if (!std::filesystem::exists(calls())) return lines;
        std::istringstream text(testing::readTextFile(calls()));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        std::filesystem::remove(calls());
        return lines;
    }

private:
    static void writeExecutable(const std::filesystem::path& path, const std::string& script) {
        testing::writeTextFile(path, script);
        // owner_all gives the owner read, write and execute, which lets the scripts run.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    [[nodiscard]] std::filesystem::path calls() const { return folder_.path() / "calls"; }

    testing::TemporaryDirectory folder_;
};

// Writes a configuration with the given default server name and disabled ids; nullopt leaves
// either key unset.
void writeConfiguration(const testing::TemporaryDirectory& folder, std::optional<std::string> defaultServer,
                        std::optional<std::vector<std::string>> disabled) {
    AppConfiguration configuration;
    configuration.defaultServerName = std::move(defaultServer);
    configuration.disabledServerIds = std::move(disabled);
    configuration.save(folder.path() / "config.json");
}

}  // namespace

class AppStateTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, so a saved token never carries into the next one.
    void cleanup() { (void)KeychainManager::deletePlexToken(); }

    void schedulerStoreThatCannotOpenStopsStartUp() {
        const testing::TemporaryDirectory folder;
        // A folder sitting where the database file belongs stops the store from opening, and the
        // constructor must throw TempiroStoreError.
        std::filesystem::create_directories(folder.path() / "tempiro.db");
        QVERIFY_THROWS_EXCEPTION(TempiroStoreError, AppState(settingsIn(folder, nullptr)));
    }

    void programStopsWithAMessageWhenTheStoreCannotOpen() {
        const testing::TemporaryDirectory home;
        const auto data = home.path() / "data";
        // Reproduces the failure in the real program: the XDG variables send its data into the
        // temporary home, where a folder blocks the database path. Offscreen lets it run without a
        // display.
        std::filesystem::create_directories(data / "Korvessa" / "korvesa" / "tempiro.db");
        const auto result =
            testing::runChildProcess({KORVESSA_APP_PROGRAM}, {{"HOME", home.path().string()},
                                                              {"XDG_DATA_HOME", data.string()},
                                                              {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                                                              {"XDG_STATE_HOME", (home.path() / "state").string()},
                                                              {"QT_QPA_PLATFORM", "offscreen"}});
        // The program must exit with 1 and print the start-up message rather than crash.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.output.find("Korvessa cannot start: the scheduler database could not be opened.") !=
                     std::string::npos,
                 result.output.c_str());
    }

    void firstStartWithoutTokenAsksForOnboarding() {
        const testing::TemporaryDirectory folder;
        AppState state(settingsIn(folder, nullptr));
        // A missing configuration still loads as a value, and the store file is created on first
        // start.
        QVERIFY(state.configuration().has_value());
        QVERIFY(!state.isOnboardingComplete());
        QCOMPARE(state.connectionState(), AppState::ConnectionState::noToken);
        QCOMPARE(state.quilloryUnreadCount(), 0);
        QVERIFY(std::filesystem::exists(folder.path() / "tempiro.db"));
    }

    void discoveryChoosesTheCurrentServer_data() {
        QTest::addColumn<QString>("defaultServer");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QString>("chosen");
        // Each row gives the configured default, the names to disable, and the server expected as
        // current.
        QTest::newRow("configured default") << "Beta" << QStringList{} << "Beta";
        QTest::newRow("shared default is passed over") << "Shared" << QStringList{} << "Alpha";
        QTest::newRow("default differing in case is passed over") << "beta" << QStringList{"Alpha"} << "Beta";
        QTest::newRow("disabled default is still chosen") << "Beta" << QStringList{"Beta"} << "Beta";
        QTest::newRow("first owned even when disabled") << "" << QStringList{"Alpha"} << "Alpha";
    }

    void discoveryChoosesTheCurrentServer() {
        QFETCH(QString, defaultServer);
        QFETCH(QStringList, disabled);
        QFETCH(QString, chosen);
        const Account account;
        const testing::TemporaryDirectory folder;
        std::vector<std::string> disabledIds;
        // Names become client identifiers, because the configuration stores disabled servers by
        // id.
        for (const auto& name : disabled) disabledIds.push_back(account.id(name.toStdString()));
        // An empty default cell means no default key at all; an empty list means no disabled key.
        writeConfiguration(folder, defaultServer.isEmpty() ? std::nullopt : std::optional(defaultServer.toStdString()),
                           disabledIds.empty() ? std::nullopt : std::optional(disabledIds));
        QVERIFY(KeychainManager::savePlexToken(account.service.token()));

        AppState state(settingsIn(folder, &account));
        QVERIFY(state.isOnboardingComplete());
        // Discovery runs asynchronously, so QTRY polls until the state reads connected.
        QTRY_COMPARE(state.connectionState(), AppState::ConnectionState::connected);
        QCOMPARE(state.allServers().size(), std::size_t{3});
        QCOMPARE(state.currentServerName(), chosen);
        QCOMPARE(state.currentServerMachineId(), std::optional(account.id(chosen.toStdString())));
        // resource matches the name regardless of case.
        QCOMPARE(state.resource("sHARED")->name, std::string("Shared"));
    }

    void versionComesFromIdentity() {
        const Account account;
        const testing::TemporaryDirectory folder;
        writeConfiguration(folder, "Alpha", std::nullopt);
        QVERIFY(KeychainManager::savePlexToken(account.service.token()));
        AppState state(settingsIn(folder, &account));
        // Alpha, the configured default, is the only server given a version, so this string can
        // only come from its identity answer.
        QTRY_COMPARE(state.serverVersion(), QStringLiteral("1.40.2.8395-c67dce28e"));
    }

    void librariesOfTheCurrentServer() {
        const Account account;
        const testing::TemporaryDirectory folder;
        writeConfiguration(folder, "Alpha", std::nullopt);
        QVERIFY(KeychainManager::savePlexToken(account.service.token()));
        AppState state(settingsIn(folder, &account));
        QTRY_COMPARE(state.libraryLoadState(), AppState::LibraryLoadState::loaded);
        QVERIFY(!state.libraries().empty());
        // The demo library's first library is Films, a movie library.
        QCOMPARE(state.libraries().front().name, std::string("Films"));
        QCOMPARE(state.libraries().front().type, LibraryInfo::LibraryType::movie);

        // Removing the token resets library loading to idle. Loading again without a token fails
        // at once, with an error message and no libraries, and onboarding then counts as
        // incomplete.
        state.removeToken();
        QCOMPARE(state.libraryLoadState(), AppState::LibraryLoadState::idle);
        state.loadLibraries();
        QCOMPARE(state.libraryLoadState(), AppState::LibraryLoadState::error);
        QCOMPARE(state.libraryLoadError(), std::string("No token configured"));
        QVERIFY(state.libraries().empty());
        QVERIFY(!state.isOnboardingComplete());
    }

    void refusedTokenDisconnects() {
        const Account account;
        const testing::TemporaryDirectory folder;
        writeConfiguration(folder, std::nullopt, std::nullopt);
        // A token the fake account refuses leaves AppState disconnected, with no servers.
        QVERIFY(KeychainManager::savePlexToken("wrong-token"));
        AppState state(settingsIn(folder, &account));
        QTRY_COMPARE(state.connectionState(), AppState::ConnectionState::disconnected);
        QVERIFY(state.allServers().empty());

        // The outer optional records whether the callback ran; the inner one holds the error and
        // is empty on success.
        std::optional<std::optional<QString>> outcome;
        state.updateToken(account.service.token(), [&](std::optional<QString> error) { outcome = error; });
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(*outcome, std::optional<QString>());
        QCOMPARE(state.connectionState(), AppState::ConnectionState::connected);
    }

    void serverChoiceRulesAndFailedWrites() {
        const Account account;
        const testing::TemporaryDirectory folder;
        writeConfiguration(folder, std::nullopt, std::nullopt);
        QVERIFY(KeychainManager::savePlexToken(account.service.token()));
        AppState state(settingsIn(folder, &account));
        QTRY_COMPARE(state.connectionState(), AppState::ConnectionState::connected);

        // A shared server and a name in the wrong case both throw ConnectionError; an exact owned
        // name is chosen and saved as the default.
        QVERIFY_THROWS_EXCEPTION(ConnectionError, state.selectServer("Shared"));
        QVERIFY_THROWS_EXCEPTION(ConnectionError, state.selectServer("beta"));
        state.selectServer("Beta");
        QCOMPARE(state.currentServerName(), QStringLiteral("Beta"));
        QCOMPARE(AppConfiguration::load(folder.path() / "config.json").defaultServerName,
                 std::optional<std::string>("Beta"));

        // Disabling the current server moves to the first owned enabled one.
        state.setServerEnabled({account.id("Beta"), "Beta", true}, false);
        QCOMPARE(state.currentServerName(), QStringLiteral("Alpha"));
        state.setServerEnabled({account.id("Beta"), "Beta", true}, true);
        // Re-enabling the only disabled server removes the disabled list entirely instead of
        // leaving it empty.
        QVERIFY(!state.configuration()->disabledServerIds.has_value());

        // A configuration that cannot be written is reported and the change is not shown.
        std::filesystem::remove(folder.path() / "config.json");
        // A folder at the configuration path makes every later save fail.
        std::filesystem::create_directories(folder.path() / "config.json");
        QVERIFY_THROWS_EXCEPTION(std::exception, state.setServerEnabled({account.id("Alpha"), "Alpha", true}, false));
        // After each failed write, the in-memory state is as it was before: Alpha stays enabled
        // and the default stays Beta.
        QVERIFY(state.isServerEnabled(account.id("Alpha")));
        QVERIFY_THROWS_EXCEPTION(std::exception, state.selectServer("Alpha"));
        QCOMPARE(state.configuration()->defaultServerName, std::optional<std::string>("Beta"));
    }

    void submittedJobRunsWithTheShellsAccountAndIsRecorded() {
        const Account account;
        const testing::TemporaryDirectory folder;
        writeConfiguration(folder, "Beta", std::nullopt);
        QVERIFY(KeychainManager::savePlexToken(account.service.token()));
        AppState state(settingsIn(folder, &account));
        QTRY_COMPARE(state.connectionState(), AppState::ConnectionState::connected);
        // The executor context sees the shell's current server and the very same store object.
        QCOMPARE(state.executorContext().currentServerName(), std::optional<std::string>("Beta"));
        QCOMPARE(state.executorContext().tempiroStore(), &state.store());

        NewsItem news;
        news.id = "news-1";
        news.createdAt = std::chrono::system_clock::now();
        news.title = "Written while the job ran";
        state.store().insertNewsItem(news);
        QSignalSpy finished(&state.queueManager(), &QueueManager::jobFinished);
        QSignalSpy calendar(&state, &AppState::calendarReloadRequested);
        // A type without a job method gets past set-up (token, server) and then fails.
        const auto job = std::make_shared<Job>(JobType::healthCheck, LibraryJobConfiguration{});
        state.queueManager().submit(job);
        // wait returns false if the signal fired before waiting began, so a non-empty spy also
        // counts as finished.
        QVERIFY(finished.wait(30'000) || !finished.isEmpty());

        // A second store opened on the same file proves the run reached disk, not just memory.
        TempiroStore onDisk(folder.path() / "tempiro.db");
        const auto runs = onDisk.recentRuns(5, TempiroStore::RunLogs::omitted);
        QCOMPARE(runs.size(), std::size_t{1});
        QCOMPARE(runs.front().id, job->id().text());
        QCOMPARE(runs.front().state, JobRunState::failed);
        QVERIFY2(runs.front().resultSummary.value_or("").find("is not yet implemented") != std::string::npos,
                 runs.front().resultSummary.value_or("").c_str());
        QCOMPARE(state.quilloryUnreadCount(), 1);
        // Finishing a job also requests a calendar reload.
        QVERIFY(!calendar.isEmpty());
    }

    void queueChangesReachScreensAsOneAnnouncement() {
        const testing::TemporaryDirectory folder;
        AppState state(settingsIn(folder, nullptr));
        QSignalSpy changed(&state, &AppState::managersChanged);
        const std::string queue = state.queueManager().defaultQueueId();
        // Twenty queue changes in a row must not emit immediately; the spy sees none until the
        // event loop runs, and then exactly one signal.
        for (int round = 0; round < 10; ++round) {
            state.queueManager().pauseQueue(queue);
            state.queueManager().resumeQueue(queue);
        }
        QCOMPARE(changed.count(), 0);
        QVERIFY(changed.wait());
        // Processing more events confirms that no second signal was queued.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
    }

    void agentIsRegisteredOnlyWhenItsUnitFilesAreMissing() {
        // Starts with no unit files in the user's configuration folder, since registration happens
        // only when they are missing.
        std::filesystem::remove_all(Locations::configHome() / "systemd");
        const RecordingSystemctl systemctl;
        const testing::TemporaryDirectory folder;
        // Builds and destroys an AppState with the given helper settings and returns what was
        // printed meanwhile.
        const auto startWith = [&](TempiroHelperManager::Settings helper) {
            auto settings = settingsIn(folder, nullptr);
            settings.helper = std::move(helper);
            const testing::StandardOutputCapture output;
            const AppState state(std::move(settings));
            return output.text();
        };

        // An agent that is not there: reported, and start-up goes on.
        auto missingAgent = systemctl.settings();
        // With a helper path that does not exist, installation fails before any systemctl call.
        missingAgent.helperExecutable = folder.path() / "absent" / "tempiro-helper";
        QVERIFY(startWith(missingAgent).find("AppState: Failed to install TempiroHelper: ") != std::string::npos);
        QVERIFY(systemctl.takeCalls().empty());

        QVERIFY(startWith(systemctl.settings()).find("AppState: Installed TempiroHelper launch agent") !=
                std::string::npos);
        // Registration first reloads the user daemon, then enables and starts the timer.
        QCOMPARE(systemctl.takeCalls(),
                 (std::vector<std::string>{"--user daemon-reload",
                                           "--user enable --now com.brellwick.Korvessa.TempiroHelper.timer"}));
        QVERIFY(std::filesystem::exists(TempiroHelperManager::serviceFileURL()));

        // Registered: a later start leaves it alone.
        QVERIFY(startWith(systemctl.settings()).find("TempiroHelper") == std::string::npos);
        QVERIFY(systemctl.takeCalls().empty());
        // Removes the unit files again so later tests and runs see the starting state.
        std::filesystem::remove_all(Locations::configHome() / "systemd");
    }

    void staleLibraryLoadIsDropped() {
        const Account account;
        const testing::TemporaryDirectory folder;
        writeConfiguration(folder, "Alpha", std::nullopt);
        QVERIFY(KeychainManager::savePlexToken(account.service.token()));
        auto settings = settingsIn(folder, &account);
        // Lists one library named after its server, so the test can tell which server's load was
        // applied.
        settings.listLibraries = [](const PlexAPI::Client&, const PlexAPI::PlexResource& server) {
            return std::vector<LibraryInfo>{{.id = server.name,
                                             .key = "1",
                                             .name = server.name + " Movies",
                                             .type = LibraryInfo::LibraryType::movie,
                                             .isScanning = false,
                                             .isOtherVideos = false}};
        };
        AppState state(std::move(settings));
        QTRY_COMPARE(state.libraryLoadState(), AppState::LibraryLoadState::loaded);
        state.loadLibraries();  // a load for Alpha, then Beta becomes current before it lands
        state.selectServer("Beta");
        QTRY_COMPARE(state.libraryLoadState(), AppState::LibraryLoadState::loaded);
        // Lets any late result of the Alpha load arrive before the check.
        QCoreApplication::processEvents();
        // Only Beta's load may be applied; Alpha's answer is dropped even if it lands afterwards.
        QCOMPARE(state.libraries().front().name, std::string("Beta Movies"));
    }
};

KORVESSA_GUI_TEST(AppStateTest);

#include "AppStateTest.moc"
