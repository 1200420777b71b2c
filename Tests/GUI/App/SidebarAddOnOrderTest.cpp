/*
 * Tests the sidebar add-on order: reading it from user defaults, moving add-ons by dropped names,
 * and looking up navigation sections. Each test gets a fresh defaults file in a temporary folder.
 * The stored order lives under SidebarAddOnOrder::kDefaultsKey. Building a second
 * SidebarAddOnOrder on the same defaults shows what the first one stored. The raws helper turns
 * orders into name lists so they compare as strings.
 */
#include "App/SidebarAddOnOrder.h"

#include "Foundation/UserDefaults.h"
#include "GuiTestRegistry.h"
#include "Support/TemporaryDirectory.h"

#include <QtTest>
#include <nlohmann/json.hpp>

using namespace korvessa;
using namespace korvessa::gui;

namespace {

// Maps each add-on to its raw name, so two orders compare as plain string vectors.
std::vector<std::string> raws(const std::vector<SidebarAddOn>& order) {
    std::vector<std::string> names;
    for (const auto group : order) names.emplace_back(toRaw(group));
    return names;
}

}  // namespace

class SidebarAddOnOrderTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a stored JSON text with the whole order expected after loading. Stored names
    // come first, in their stored order, and the other add-ons follow in default order. An unknown
    // name or a repeat is dropped on its own. A number in the array, or a value that is not an
    // array, throws away the whole stored value. For example, ["lexivo","brisvane"] gives lexivo,
    // brisvane, then the other five add-ons.
    void loadsStoredOrder_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const QString all = "brisvane tempiro quillory sentrel dossaro pictorn lexivo";
        QTest::newRow("nothing stored") << "" << all;
        QTest::newRow("partial order") << R"(["lexivo","brisvane"])"
                                       << "lexivo brisvane tempiro quillory sentrel dossaro pictorn";
        QTest::newRow("unknown name dropped") << R"(["nope","sentrel"])"
                                              << "sentrel brisvane tempiro quillory dossaro pictorn lexivo";
        QTest::newRow("a number spoils the array") << R"(["lexivo",3])" << all;
        QTest::newRow("not an array") << R"("lexivo")" << all;
        QTest::newRow("repeats dropped") << R"(["pictorn","pictorn"])"
                                         << "pictorn brisvane tempiro quillory sentrel dossaro lexivo";
    }

    void loadsStoredOrder() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const testing::TemporaryDirectory folder;
        UserDefaults defaults(folder.path() / "defaults.json");
        // The empty row leaves the key unset, because an empty text would not parse as JSON.
        if (!stored.isEmpty())
            defaults.setObject(SidebarAddOnOrder::kDefaultsKey, nlohmann::json::parse(stored.toStdString()));
        const SidebarAddOnOrder order(defaults);
        // A second load from the same defaults must give the same order, so whatever the first
        // load leaves in the store reads back unchanged.
        QCOMPARE(QString::fromStdString(nlohmann::json(raws(order.order())).dump()),
                 QString::fromStdString(nlohmann::json(raws(SidebarAddOnOrder(defaults).order())).dump()));
        std::vector<std::string> wanted;
        for (const auto& name : expected.split(' ')) wanted.push_back(name.toStdString());
        QCOMPARE(raws(order.order()), wanted);
    }

    void dropsMoveAndStore() {
        const testing::TemporaryDirectory folder;
        UserDefaults defaults(folder.path() / "defaults.json");
        SidebarAddOnOrder order(defaults);

        // The dragged name is removed and then inserted at the target's old index. Brisvane leaves
        // index 0, and sentrel shifts from index 3 to index 2. Brisvane then lands at index 3,
        // just after sentrel, because it moved down.
        QVERIFY(order.handleDrop({"brisvane"}, SidebarAddOn::sentrel));
        const std::vector<std::string> afterFirst{"tempiro", "quillory", "sentrel", "brisvane",
                                                  "dossaro", "pictorn",  "lexivo"};
        QCOMPARE(raws(order.order()), afterFirst);
        // A fresh instance reads the same order, which proves the drop was written to the
        // defaults.
        QCOMPARE(raws(SidebarAddOnOrder(defaults).order()), afterFirst);

        // Only the first dragged name moves. Sentrel leaves index 2 and goes to tempiro's index 0,
        // so moving up lands before the target. Lexivo stays where it was.
        QVERIFY(order.handleDrop({"sentrel", "lexivo"}, SidebarAddOn::tempiro));
        const std::vector<std::string> afterSecond{"sentrel", "tempiro", "quillory", "brisvane",
                                                   "dossaro", "pictorn", "lexivo"};
        QCOMPARE(raws(order.order()), afterSecond);
        QCOMPARE(raws(SidebarAddOnOrder(defaults).order()), afterSecond);
    }

    void refusedDropsChangeNothing() {
        const testing::TemporaryDirectory folder;
        UserDefaults defaults(folder.path() / "defaults.json");
        SidebarAddOnOrder order(defaults);
        // An empty drop, a drop onto itself and a name that differs only in case are all refused.
        // The final check shows that nothing was written to the defaults.
        QVERIFY(!order.handleDrop({}, SidebarAddOn::sentrel));
        QVERIFY(!order.handleDrop({"sentrel"}, SidebarAddOn::sentrel));
        QVERIFY(!order.handleDrop({"Sentrel"}, SidebarAddOn::tempiro));
        QVERIFY(!defaults.objectForKey(SidebarAddOnOrder::kDefaultsKey));
    }

    void sectionsKnowTheirTitlesAndGroups() {
        QCOMPARE(sectionFromTitle("Poster Studio"), std::optional(NavigationSection::posterStudio));
        // Title lookup is case-sensitive.
        QVERIFY(!sectionFromTitle("poster studio"));
        QCOMPARE(guideAnchor(NavigationSection::accountArchives), std::string_view("brisvane"));
        // The sections of an add-on come back in a fixed order.
        QCOMPARE(sections(SidebarAddOn::dossaro),
                 (std::vector{NavigationSection::namingStudio, NavigationSection::folderWorkshop,
                              NavigationSection::namingEnforcement}));
    }
};

// Registers this class with the shared GUI test program.
KORVESSA_GUI_TEST(SidebarAddOnOrderTest);

#include "SidebarAddOnOrderTest.moc"
