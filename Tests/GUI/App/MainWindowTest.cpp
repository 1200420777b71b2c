#include "App/MainWindow.h"

#include "GuiTestRegistry.h"

#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensTitledWindowAndClosesCleanly() {
        korvessa::gui::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvessa"));
        QCOMPARE(window.size(), QSize(1500, 1000));
        QVERIFY(window.close());
    }
};

KORVESSA_GUI_TEST(MainWindowTest);

#include "MainWindowTest.moc"
