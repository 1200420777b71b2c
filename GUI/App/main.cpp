#include "App/MainWindow.h"

#include "Foundation/AppVersion.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvessa"));
    QApplication::setApplicationVersion(QString::fromLatin1(korvessa::kAppShortVersion));

    korvessa::gui::MainWindow window;
    window.show();
    return QApplication::exec();
}
