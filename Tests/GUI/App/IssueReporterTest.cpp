#include "App/AppDiagnostics.h"
#include "App/AppState.h"
#include "App/IssueReportDialog.h"
#include "App/IssueReporter.h"

#include "Foundation/CurlTransport.h"
#include "GuiTestRegistry.h"
#include "Support/FakeHttpServer.h"
#include "Support/ScopedEnvironmentVariable.h"
#include "Support/TemporaryDirectory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace korvessa;
using namespace korvessa::gui;

namespace {

// The report endpoint: answers "/report" with the status it is told.
class FakeReportEndpoint : public testing::FakeHttpServer {
public:
    explicit FakeReportEndpoint(int status) : status_(status) {
        route("POST", "/report",
              [this](const auto&, const auto&, httplib::Response& response) { response.status = status_; });
    }
    void answer(int status) { status_ = status; }
    ~FakeReportEndpoint() { stop(); }
    FakeReportEndpoint(const FakeReportEndpoint&) = delete;
    FakeReportEndpoint& operator=(const FakeReportEndpoint&) = delete;
    FakeReportEndpoint(FakeReportEndpoint&&) = delete;
    FakeReportEndpoint& operator=(FakeReportEndpoint&&) = delete;

private:
    std::atomic<int> status_;
};

IssueReporter::ReportPayload bugReport() {
    return {.type = "bug",
            .title = "T",
            .description = "D",
            .severity = "Medium",
            .stepsToReproduce = std::nullopt,
            .diagnostics = "<details></details>",
            .secret = IssueReporter::clientKey()};
}

}  // namespace

class IssueReporterTest : public QObject {
    Q_OBJECT

private slots:
    void postsCompactJsonWithTheClientKey() {
        FakeReportEndpoint endpoint(201);
        CurlTransport transport;
        IssueReporter::submit(bugReport(), transport, endpoint.baseURL());
        const auto requests = endpoint.requestsTo("/report");
        QCOMPARE(requests.size(), std::size_t{1});
        QCOMPARE(requests[0].header("Content-Type"), std::optional<std::string>("application/json"));
        QCOMPARE(requests[0].body,
                 std::string(R"({"type":"bug","title":"T","description":"D","severity":"Medium",)"
                             R"("diagnostics":"<details></details>","secret":"corvidash-ledger-v7"})"));
    }

    void statusRule_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("299") << 299 << true;
        QTest::newRow("300") << 300 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }

    void statusRule() {
        QFETCH(int, status);
        QFETCH(bool, accepted);
        FakeReportEndpoint endpoint(status);
        CurlTransport transport;
        try {
            IssueReporter::submit(bugReport(), transport, endpoint.baseURL());
            QVERIFY(accepted);
        } catch (const IssueReporter::ReportError& error) {
            QVERIFY(!accepted);
            QCOMPARE(error.message(), "Server returned status " + std::to_string(status));
        }
    }

    void refusesAnAddressThatIsNotWeb() {
        CurlTransport transport;
        QVERIFY_THROWS_EXCEPTION(IssueReporter::ReportError,
                                 IssueReporter::submit(bugReport(), transport, "file:///etc"));
    }

    void redactsSecretsAndPaths_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("sent");
        QTest::newRow("user path") << "[E] failed /Users/someone/Media/a.mkv"
                                   << "[E] failed <path>";
        QTest::newRow("bracketed path") << "[W] [/home/x/y] gone"
                                        << "[W] [<path>] gone";
        QTest::newRow("any absolute path") << "[E] open /private/var/db x"
                                           << "[E] open <path> x";
        QTest::newRow("token query") << "[E] GET http://10.0.0.2:32400/x?X-Plex-Token=abc123&y=1"
                                     << "[E] GET http://10.0.0.2:32400/x?X-Plex-Token=<redacted>&y=1";
        QTest::newRow("bearer") << "[W] Authorization: Bearer sk-ant-123"
                                << "[W] Authorization: Bearer <redacted>";
        QTest::newRow("api key") << "[E] api_key=sk-999 rejected"
                                 << "[E] api_key=<redacted> rejected";
    }

    void redactsSecretsAndPaths() {
        QFETCH(QString, line);
        QFETCH(QString, sent);
        QCOMPARE(QString::fromStdString(AppDiagnostics::redacted(line.toStdString())), sent);
    }

    void keepsTheLastTwentyErrorLines() {
        const testing::TemporaryDirectory folder;
        const auto log = folder.path() / "korvessa.log";
        {
            std::ofstream out(log);
            for (int i = 0; i < 25; ++i) out << "[E] line " << i << "\n[I] info\n";
        }
        const auto lines = AppDiagnostics::recentErrorLines(log);
        QCOMPARE(lines.size(), std::size_t{20});
        QCOMPARE(lines.front(), std::string("[E] line 5"));
        QCOMPARE(lines.back(), std::string("[E] line 24"));
        QVERIFY(AppDiagnostics::recentErrorLines(std::nullopt).empty());
    }

    void failedSubmissionCanBeRetried() {
        FakeReportEndpoint endpoint(500);
        const testing::ScopedEnvironmentVariable address("KORVESSA_REPORT_URL", endpoint.baseURL());
        const testing::TemporaryDirectory folder;
        AppState state(AppStateSettings{.databaseFile = folder.path() / "tempiro.db",
                                        .configFile = folder.path() / "config.json",
                                        .clientSettings = {},
                                        .transport = std::make_shared<CurlTransport>(),
                                        .listLibraries = {},
                                        .queue = {},
                                        .helper = {}});
        IssueReportDialog dialog(state, IssueReportType::enhancement);
        QPushButton* submit = nullptr;
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Submit")) submit = button;
        }
        QVERIFY(submit);
        QVERIFY(!submit->isEnabled());
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Dark mode"));
        dialog.findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("  "));
        QVERIFY(submit->isEnabled());

        dialog.submit();
        QVERIFY(!submit->isEnabled());
        QTRY_VERIFY(submit->isEnabled());  // the failure leaves the form ready to send again
        const auto labels = dialog.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
            return label->text() ==
                   QStringLiteral("Failed to submit: Server returned status 500. Please try again later.");
        }));
        QCOMPARE(dialog.payload().title, std::string("Dark mode"));
        QVERIFY(!dialog.payload().severity.has_value());

        endpoint.answer(200);
        dialog.submit();
        QTRY_COMPARE(endpoint.requestsTo("/report").size(), std::size_t{2});
        QTRY_VERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
            return label->text() == QStringLiteral("Report submitted successfully. Thank you!");
        }));
        QVERIFY(!submit->isEnabled());
    }

    void markdownBlock() {
        AppDiagnostics diagnostics{.appVersion = "1.2.0",
                                   .buildNumber = "7",
                                   .macOSVersion = "Linux 6.1",
                                   .architecture = "x86_64",
                                   .serverCount = 2,
                                   .libraryTypes = {"movie", "movie", "show"},
                                   .tempiroHelperInstalled = false,
                                   .recentErrors = {}};
        QCOMPARE(diagnostics.markdown(), std::string("<details>\n<summary>Diagnostics</summary>\n\n"
                                                     "- **App Version:** 1.2.0 (7)\n- **macOS:** Linux 6.1\n"
                                                     "- **Architecture:** x86_64\n- **Servers:** 2\n"
                                                     "- **Library Types:** movie, movie, show\n"
                                                     "- **Tempiro Helper:** Not installed\n</details>"));
        diagnostics.recentErrors = {"[E] x"};
        QVERIFY(diagnostics.markdown().ends_with(
            "Not installed\n\n**Recent Errors/Warnings:**\n```\n[E] x\n```\n</details>"));
    }
};

KORVESSA_GUI_TEST(IssueReporterTest);

#include "IssueReporterTest.moc"
