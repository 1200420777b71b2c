/*
 * Decides whether the application may quit while jobs are running, and provides the warning box
 * that asks the user. mayQuit returns true at once when nothing runs. Otherwise it calls ask,
 * cancels each running job, and then runs a local event loop until jobFinished leaves no job
 * running or the grace timer fires. It returns false only when the answer is Cancel.
 */
#include "App/QuitGuard.h"

#include "Services/QueueManager.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace korvessa::gui {

bool mayQuit(QueueManager& queueManager, const std::function<QuitChoice()>& ask, std::chrono::milliseconds grace) {
    if (queueManager.runningJobs().empty()) return true;
    if (ask() == QuitChoice::cancel) return false;

    // The list is re-read after the prompt, because jobs may have started or ended while the box
    // was open.
    const auto running = queueManager.runningJobs();
    for (const auto& job : running) job->cancel();

    // The runs end on their worker threads and are recorded back on this thread, so the
    // wait must serve events; a job that ignores its cancellation does not hold the quit.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&queueManager, &QueueManager::jobFinished, &loop, [&] {
        if (queueManager.runningJobs().empty()) loop.quit();
    });
    // This check runs after the signal is connected; if every run has already ended, the loop is
    // skipped instead of waiting the full grace period.
    if (!queueManager.runningJobs().empty()) {
        deadline.start(grace);
        loop.exec();
    }
    return true;
}

QuitChoice askAboutRunningJobs(QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Job in Progress"), QStringLiteral("Job in Progress"),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(
        QStringLiteral("A job is currently running. Quitting now will terminate it and may leave data in an "
                       "incomplete state.\n\nQueued jobs will continue running via the Tempiro helper.\n\n"
                       "Are you sure you want to quit?"));
    QPushButton* const quit = box.addButton(QStringLiteral("Quit Anyway"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    box.exec();
    // Any way of closing the box other than clicking "Quit Anyway", Escape included, counts as
    // Cancel.
    return box.clickedButton() == quit ? QuitChoice::quitAnyway : QuitChoice::cancel;
}

}  // namespace korvessa::gui
