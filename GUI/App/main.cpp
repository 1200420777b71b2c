/*
 * Starts the desktop application: it builds the application state, which opens the scheduler
 * store, and exits with status 1 when that throws. Otherwise it keeps the appearance controller
 * alive on the stack, shows the main window and runs the event loop. A desktop logout goes through
 * mayQuit with the queue manager, and the logout is cancelled when that check refuses.
 */
#include "App/AppState.h"
#include "App/AppearanceController.h"
#include "App/MainWindow.h"
#include "App/QuitGuard.h"

#include "Foundation/AppVersion.h"
#include "Foundation/TempiroStoreError.h"
#include "Foundation/UserDefaults.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvessa"));
    QApplication::setApplicationVersion(QString::fromLatin1(korvessa::kAppShortVersion));

    std::unique_ptr<korvessa::gui::AppState> appState;
    try {
        appState = std::make_unique<korvessa::gui::AppState>();
    } catch (const korvessa::KorvessaError& error) {
        // Without the scheduler store the application cannot run: say why and stop.
        const auto message = QStringLiteral("Korvessa cannot start: the scheduler database could not be opened.\n\n%1")
                                 .arg(QString::fromStdString(error.message()));
        std::cerr << message.toStdString() << std::endl;
        // The offscreen platform has no screen for a dialog, so there standard error alone carries
        // the message.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            QMessageBox::critical(nullptr, QStringLiteral("Korvessa"), message);
        }
        return 1;
    }

    const korvessa::gui::AppearanceController appearance(korvessa::UserDefaults::standard());
    korvessa::gui::MainWindow window(*appState);
    window.show();
    // Logging out of the desktop session asks the same question as closing the window.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, [&](QSessionManager& session) {
        const auto ask = [&] {
            // A session that forbids interaction cannot show the question, so it counts as
            // quitting anyway.
            if (!session.allowsInteraction()) return korvessa::gui::QuitChoice::quitAnyway;
            const auto choice = korvessa::gui::askAboutRunningJobs(&window);
            // Hands the interaction back to the session manager once the answer is known.
            session.release();
            return choice;
        };
        if (!korvessa::gui::mayQuit(appState->queueManager(), ask)) session.cancel();
    });
    return QApplication::exec();
}
