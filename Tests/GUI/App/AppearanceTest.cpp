#include "App/AppearanceController.h"
#include "App/TextSizeTier.h"

#include "Foundation/UserDefaults.h"
#include "GuiTestRegistry.h"
#include "Support/TemporaryDirectory.h"

#include <QApplication>
#include <QtTest>

using namespace korvessa;
using namespace korvessa::gui;

class AppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void storedTextPicksAScheme() {
        const std::vector<std::pair<std::optional<std::string_view>, std::optional<ColorScheme>>> cases = {
            {"light", ColorScheme::light}, {"dark", ColorScheme::dark}, {"Dark", std::nullopt},
            {"auto", std::nullopt},        {"", std::nullopt},          {std::nullopt, std::nullopt}};
        for (const auto& [stored, scheme] : cases) QCOMPARE(preferredColorScheme(stored), scheme);
        QCOMPARE(fromRaw<AppearanceMode>("auto"), std::optional(AppearanceMode::automatic));
        QVERIFY(!fromRaw<AppearanceMode>("Auto"));
    }

    void followsTheStoredChoiceAsItChanges() {
        const korvessa::testing::TemporaryDirectory folder;
        UserDefaults defaults(folder / "user-defaults.json");
        defaults.set("appearanceMode", "dark");
        const QPalette systemPalette = QApplication::palette();
        {
            const AppearanceController controller(defaults);
            QCOMPARE(controller.appliedScheme(), std::optional(ColorScheme::dark));
            QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 100);

            defaults.set("appearanceMode", "light");
            QTRY_COMPARE(controller.appliedScheme(), std::optional(ColorScheme::light));
            QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 150);

            defaults.set("appearanceMode", "Dark");
            QTRY_VERIFY(!controller.appliedScheme());
            QCOMPARE(QApplication::palette().color(QPalette::Window), systemPalette.color(QPalette::Window));
        }
    }

    void textSizeScalesTheApplicationFont() {
        const korvessa::testing::TemporaryDirectory folder;
        UserDefaults defaults(folder / "user-defaults.json");
        const qreal systemSize = QApplication::font().pointSizeF();
        defaults.set("textSizeTier", "extraLarge");
        {
            const AppearanceController controller(defaults);
            QCOMPARE(controller.appliedTextSize(), TextSizeTier::extraLarge);
            QCOMPARE(QApplication::font().pointSizeF(), systemSize * 1.5);

            defaults.set("textSizeTier", "large");
            QTRY_COMPARE(controller.appliedTextSize(), TextSizeTier::large);
            QCOMPARE(QApplication::font().pointSizeF(), systemSize * 1.25);

            defaults.set("textSizeTier", "huge");
            QTRY_COMPARE(controller.appliedTextSize(), TextSizeTier::standard);
            QCOMPARE(QApplication::font().pointSizeF(), systemSize);
        }
    }
};

KORVESSA_GUI_TEST(AppearanceTest);

#include "AppearanceTest.moc"
