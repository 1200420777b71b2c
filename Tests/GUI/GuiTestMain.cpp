/*
 * Keeps the list that KORVESSA_GUI_TEST fills during static initialisation, and a main that runs
 * each registered test object in order. It exits with 1 if any test failed.
 */
#include "GuiTestRegistry.h"
#include "Support/TestHome.h"

#include <QApplication>
#include <QtTest>

#include <vector>

namespace korvessa::testing {

namespace {

std::vector<GuiTestFactory>& registry() {
    // A function-local static is built on first use, so it exists before other files' static
    // registrations call into it.
    static std::vector<GuiTestFactory> factories;
    return factories;
}

}  // namespace

bool registerGuiTest(GuiTestFactory factory) {
    registry().push_back(std::move(factory));
    return true;
}

}  // namespace korvessa::testing

int main(int argc, char** argv) {
    const korvessa::testing::TestHome home;
    QApplication application(argc, argv);
    int failures = 0;
    for (const auto& factory : korvessa::testing::registry()) {
        const std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
