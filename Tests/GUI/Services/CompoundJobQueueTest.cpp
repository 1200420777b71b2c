/*
 * Tests CompoundJobQueue: a new queue holds no jobs, the cap on completed jobs is 20, and
 * removeLegacyHistory clears old stored history. An array under the legacy key is removed, and
 * other keys stay. A string value under that key is left alone. Defaults with nothing stored are
 * not written to disk at all.
 */
#include "Services/CompoundJobQueue.h"

#include "GuiTestRegistry.h"
#include "Support/TemporaryDirectory.h"

#include <QtTest>

#include <nlohmann/json.hpp>

using korvessa::UserDefaults;
using korvessa::gui::CompoundJobQueue;
using korvessa::testing::TemporaryDirectory;

class CompoundJobQueueTest : public QObject {
    Q_OBJECT

private slots:
    void aNewQueueIsEmpty() {
        const CompoundJobQueue queue;
        QVERIFY(!queue.currentJob());
        QVERIFY(queue.pendingJobs().empty());
        QVERIFY(queue.completedJobs().empty());
        QCOMPARE(CompoundJobQueue::maxCompletedJobs, std::int64_t(20));
    }

    void onlyAStoredHistoryIsRemoved() {
        const TemporaryDirectory folder;
        UserDefaults defaults(folder / "user-defaults.json");
        const std::string key(CompoundJobQueue::kLegacyHistoryKey);

        defaults.setObject(key, nlohmann::json::array({{{"id", "x"}}}));
        defaults.set("other", "kept");
        CompoundJobQueue::removeLegacyHistory(defaults);
        QVERIFY(!defaults.objectForKey(key));
        QCOMPARE(defaults.stringForKey("other"), std::optional<std::string>("kept"));

        // A plain string under the legacy key is not history, so it survives.
        defaults.set(key, "not a history");
        CompoundJobQueue::removeLegacyHistory(defaults);
        QCOMPARE(defaults.stringForKey(key), std::optional<std::string>("not a history"));

        // A path in a folder that does not exist yet shows whether removal writes a file anyway.
        UserDefaults empty(folder / "empty" / "user-defaults.json");
        CompoundJobQueue::removeLegacyHistory(empty);
        QVERIFY(!std::filesystem::exists(empty.fileURL()));
    }
};

KORVESSA_GUI_TEST(CompoundJobQueueTest);

#include "CompoundJobQueueTest.moc"
