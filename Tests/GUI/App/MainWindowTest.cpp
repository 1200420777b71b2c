#include "App/AppState.h"
#include "App/MainWindow.h"
#include "App/OnboardingDialog.h"
#include "App/SettingsWindow.h"
#include "App/UserGuideWindow.h"

#include "Foundation/CurlTransport.h"
#include "Foundation/KeychainManager.h"
#include "GuiTestRegistry.h"
#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"
#include "Support/TemporaryDirectory.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

using namespace korvessa;
using namespace korvessa::gui;

namespace {

struct Shell {
    testing::TemporaryDirectory folder;
    AppState state{AppStateSettings{.databaseFile = folder.path() / "tempiro.db",
                                    .configFile = folder.path() / "config.json",
                                    .clientSettings = {},
                                    .transport = std::make_shared<CurlTransport>(),
                                    .listLibraries = {},
                                    .queue = {},
                                    .helper = {}}};
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensTitledWindowAndClosesCleanly() {
        Shell shell;
        shell.state.setOnboardingComplete(true);
        MainWindow window(shell.state);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvessa"));
        QCOMPARE(window.size(), QSize(1500, 1000));
        QVERIFY(window.close());
    }

    void navigationRequestsAndDetail() {
        Shell shell;
        MainWindow window(shell.state);
        QCOMPARE(window.selectedSection(), std::optional(NavigationSection::home));
        QCOMPARE(window.detailText(), QStringLiteral("The Home screen is not available yet."));

        shell.state.setNavigateToSection(QStringLiteral("Poster Studio"));
        QCOMPARE(window.selectedSection(), std::optional(NavigationSection::posterStudio));
        QVERIFY(shell.state.navigateToSection().isEmpty());

        shell.state.setNavigateToSection(QStringLiteral("Nowhere"));
        QCOMPARE(window.selectedSection(), std::optional(NavigationSection::posterStudio));
        QCOMPARE(shell.state.navigateToSection(), QStringLiteral("Nowhere"));

        window.selectSection(std::nullopt);
        QCOMPARE(window.detailText(), QStringLiteral("Select an item from the sidebar"));
        shell.state.setOnboardingComplete(true);
        shell.state.setOnboardingComplete(false);
        QCOMPARE(window.selectedSection(), std::optional(NavigationSection::home));
    }

    void settingsWindowTakesTheTabAScreenAsksFor() {
        Shell shell;
        shell.state.setOnboardingComplete(true);
        MainWindow window(shell.state);
        shell.state.setPendingSettingsTab(QStringLiteral("apiKeys"));
        window.showSettings();
        auto* settings = window.findChild<SettingsWindow*>();
        QVERIFY(settings != nullptr);
        QCOMPARE(settings->selectedTab(), QStringLiteral("apiKeys"));
        QVERIFY(shell.state.pendingSettingsTab().isEmpty());

        shell.state.setPendingSettingsTab(QStringLiteral("general"));
        QCOMPARE(settings->selectedTab(), QStringLiteral("general"));
        QVERIFY(shell.state.pendingSettingsTab().isEmpty());

        settings->hide();
        shell.state.setPendingSettingsTab(QStringLiteral("logs"));
        QCOMPARE(settings->selectedTab(), QStringLiteral("general"));
        window.showSettings();
        QCOMPARE(settings->selectedTab(), QStringLiteral("logs"));
    }

    void guideOpensAtTheSelectedSection() {
        Shell shell;
        MainWindow window(shell.state);
        window.selectSection(NavigationSection::accountArchives);
        window.openGuideForSelection();
        QVERIFY(shell.state.pendingGuideAnchor().isEmpty());  // the guide window took it
        const auto guides = QApplication::topLevelWidgets();
        const auto found = std::find_if(guides.begin(), guides.end(), [](QWidget* widget) {
            return qobject_cast<UserGuideWindow*>(widget) != nullptr;
        });
        QVERIFY(found != guides.end());
        auto* guide = qobject_cast<UserGuideWindow*>(*found);
        QCOMPARE(guide->windowTitle(), QStringLiteral("GUI Users Guide"));
        QVERIFY2(guide->browser()->toPlainText().contains(QStringLiteral("Brisvane")),
                 qPrintable(guide->browser()->toPlainText().left(200)));
        guide->close();
    }

    void guideTargets_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("title");
        QTest::newRow("anchor") << "Korvessa-GUI-Users-Guide#path-mappings"
                                << "Korvessa-GUI-Users-Guide"
                                << "path-mappings"
                                << "GUI Users Guide";
        QTest::newRow("empty anchor") << "Korvessa-GUI-Users-Guide#"
                                      << "Korvessa-GUI-Users-Guide"
                                      << ""
                                      << "GUI Users Guide";
        QTest::newRow("cli") << "Korvessa-CLI-Users-Guide"
                             << "Korvessa-CLI-Users-Guide"
                             << ""
                             << "CLI Users Guide";
        QTest::newRow("other") << "Release-Notes-2"
                               << "Release-Notes-2"
                               << ""
                               << "Release Notes 2";
        QTest::newRow("none") << ""
                              << "Korvessa-GUI-Users-Guide"
                              << ""
                              << "GUI Users Guide";
    }

    void guideTargets() {
        QFETCH(QString, value);
        QFETCH(QString, resource);
        QFETCH(QString, anchor);
        QFETCH(QString, title);
        const auto target = GuideTarget::fromValue(value);
        QCOMPARE(target.resourceName, resource);
        QCOMPARE(target.anchor.value_or(QString()), anchor);
        QCOMPARE(target.title, title);
    }

    void guideZoomSteps() {
        GuideZoom zoom;
        for (int i = 0; i < 8; ++i) zoom.zoomOut();
        QCOMPARE(zoom.percent(), 50);
        zoom.reset();
        QVERIFY(zoom.isReset());
        for (int i = 0; i < 25; ++i) zoom.zoomIn();
        QCOMPARE(zoom.percent(), 300);
        for (int i = 0; i < 20; ++i) zoom.zoomOut();
        QCOMPARE(zoom.percent(), 100);
        QVERIFY(zoom.isReset());
    }

    void onboardingEnablementAndErrors() {
        (void)KeychainManager::deletePlexToken();
        testing::FakeAccountService account;
        testing::FakeMediaServer server;
        account.addServer(server, "Alpha");
        testing::TemporaryDirectory folder;
        AppStateSettings settings{.databaseFile = folder.path() / "tempiro.db",
                                  .configFile = folder.path() / "config.json",
                                  .clientSettings = {},
                                  .transport = std::make_shared<CurlTransport>(),
                                  .listLibraries = {},
                                  .queue = {},
                                  .helper = {}};
        settings.clientSettings.addresses = account.addresses();
        AppState state(std::move(settings));
        OnboardingDialog onboarding(state, {});
        QVERIFY(!onboarding.canContinue());

        onboarding.setToken(QStringLiteral("refused"));
        QVERIFY(onboarding.canContinue());
        onboarding.saveToken();
        QVERIFY(!onboarding.canContinue());  // while the save runs
        QTRY_VERIFY(!onboarding.errorMessage().isEmpty());
        QVERIFY(onboarding.errorMessage().startsWith(QStringLiteral("Failed to save token: HTTP 401")));
        QCOMPARE(onboarding.currentStep(), 0);

        onboarding.setToken(QString::fromStdString(account.token()));
        onboarding.saveToken();
        QTRY_COMPARE(onboarding.currentStep(), 1);
        QVERIFY(state.needsPathMappingsSetup());
        QCOMPARE(state.connectionState(), AppState::ConnectionState::connected);
        (void)KeychainManager::deletePlexToken();
    }

    void onboardingWithoutConfigurationShowsTheError() {
        testing::TemporaryDirectory folder;
        std::filesystem::create_directories(folder.path() / "config.json");  // unreadable: no configuration
        AppState state(AppStateSettings{.databaseFile = folder.path() / "tempiro.db",
                                        .configFile = folder.path() / "config.json",
                                        .clientSettings = {},
                                        .transport = std::make_shared<CurlTransport>(),
                                        .listLibraries = {},
                                        .queue = {},
                                        .helper = {}});
        QVERIFY(!state.configuration());
        OnboardingDialog onboarding(state, {});
        onboarding.setToken(QStringLiteral("abc"));
        onboarding.saveToken();
        QCOMPARE(onboarding.errorMessage(), QStringLiteral("Failed to save token: Configuration error"));
        QVERIFY(onboarding.canContinue());
    }
};

KORVESSA_GUI_TEST(MainWindowTest);

#include "MainWindowTest.moc"
