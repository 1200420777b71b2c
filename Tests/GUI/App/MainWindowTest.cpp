#include "App/MainWindow.h"

#include "Support/TestHome.h"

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

int main(int argc, char** argv) {
    const korvessa::testing::TestHome home;
    QApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
