#include "App/QuitGuard.h"

#include "App/AppState.h"
#include "Foundation/CurlTransport.h"
#include "Foundation/KeychainManager.h"
#include "GuiTestRegistry.h"
#include "Jobs/JobExecutor.h"
#include "Jobs/JobMethodTable.h"
#include "Scheduler/TempiroStore.h"
#include "Services/QueueManager.h"
#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"
#include "Support/TemporaryDirectory.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace korvessa;
using namespace korvessa::gui;

// Named, not anonymous: the folder's tests share unity translation units.
namespace quit_guard_test {

// The shell connected to a fake account with one server, whose scan jobs run until they are
// cancelled.
struct Shell {
    testing::FakeAccountService service;
    testing::FakeMediaServer server{"server-token", testing::FakeMediaLibrary::demo(), "machine-den"};
    testing::TemporaryDirectory folder;
    std::atomic<int> started = 0;
    JobMethodTable methods = JobMethodTable{}.with(JobType::scanLibrary, [this](JobExecutor& executor) {
        ++started;
        for (int tick = 0; tick < 60'000; ++tick) {
            executor.checkCancellation();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::unique_ptr<AppState> state;

    Shell() {
        service.addServer(server, "Den");
        (void)KeychainManager::savePlexToken(service.token());
        AppStateSettings settings{.databaseFile = folder.path() / "tempiro.db",
                                  .configFile = folder.path() / "config.json",
                                  .clientSettings = {},
                                  .transport = std::make_shared<CurlTransport>(),
                                  .listLibraries = {},
                                  .queue = {},
                                  .helper = {}};
        settings.clientSettings.addresses = service.addresses();
        settings.queue.executorOptions.methods = &methods;
        settings.queue.pollInterval = std::chrono::hours(1);
        settings.helper.systemctl = folder.path() / "no-systemctl";
        state = std::make_unique<AppState>(std::move(settings));
    }
    ~Shell() { (void)KeychainManager::deletePlexToken(); }
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;
    Shell(Shell&&) = delete;
    Shell& operator=(Shell&&) = delete;
};

}  // namespace quit_guard_test

class QuitGuardTest : public QObject {
    Q_OBJECT

private slots:
    void quitAnywayCancelsTheJobsOfEveryQueue() {
        quit_guard_test::Shell shell;
        QueueManager& queue = shell.state->queueManager();
        int asked = 0;
        const auto answer = [&asked](QuitChoice choice) {
            return [&asked, choice] {
                ++asked;
                return choice;
            };
        };

        QVERIFY(mayQuit(queue, answer(QuitChoice::cancel)));
        QCOMPARE(asked, 0);  // nothing running: no question

        QTRY_COMPARE_WITH_TIMEOUT(shell.state->connectionState(), AppState::ConnectionState::connected, 30'000);
        const auto first = std::make_shared<Job>(JobType::scanLibrary, LibraryJobConfiguration{});
        const auto second = std::make_shared<Job>(JobType::scanLibrary, LibraryJobConfiguration{});
        queue.run(first, queue.defaultQueueId());
        queue.run(second, queue.createQueue("Night").id);
        QTRY_COMPARE_WITH_TIMEOUT(shell.started.load(), 2, 30'000);

        QVERIFY(!mayQuit(queue, answer(QuitChoice::cancel)));
        QCOMPARE(asked, 1);
        QCOMPARE(queue.runningJobs().size(), std::size_t{2});

        // Generous grace: the test waits for the records, it does not time them.
        QVERIFY(mayQuit(queue, answer(QuitChoice::quitAnyway), std::chrono::seconds(30)));
        QCOMPARE(asked, 2);
        QVERIFY(queue.runningJobs().empty());
        QCOMPARE(first->state(), JobState::cancelled);
        QCOMPARE(second->state(), JobState::cancelled);
        for (const JobRun& run : shell.state->store().recentRuns(5, TempiroStore::RunLogs::omitted)) {
            QCOMPARE(run.state, JobRunState::cancelled);
        }
        QCOMPARE(shell.state->store().recentRuns(5, TempiroStore::RunLogs::omitted).size(), std::size_t{2});
    }
};

KORVESSA_GUI_TEST(QuitGuardTest);

#include "QuitGuardTest.moc"
