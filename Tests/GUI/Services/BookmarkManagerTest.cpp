/*
 * Tests BookmarkManager. It keeps a JSON file that maps paths to bookmark data and opens the
 * stored folders. In these tests, a bookmark's data is simply its path's text, built by the bytes
 * helper. Starting access resolves each entry, and only existing folders go into activeURLs.
 * Removing an entry rewrites the file and also closes that folder.
 */
#include "Services/BookmarkManager.h"

#include "Foundation/Base64.h"
#include "GuiTestRegistry.h"
#include "Support/StandardOutputCapture.h"
#include "Support/TemporaryDirectory.h"

#include <QtTest>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using korvessa::gui::BookmarkManager;
using korvessa::testing::readTextFile;
using korvessa::testing::TemporaryDirectory;
using korvessa::testing::writeTextFile;
using nlohmann::json;

namespace {

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

class BookmarkManagerTest : public QObject {
    Q_OBJECT

private slots:
    // With no file, starting opens nothing and creates no file. Removing even an absent entry
    // writes an empty object.
    void startWithoutFileDoesNothingAndRemovalWritesEmptyObject() {
        const TemporaryDirectory data;
        BookmarkManager manager(data / "bookmarks.json");
        manager.startAccessingAllBookmarks();
        QVERIFY(manager.activeURLs().empty());
        QVERIFY(!fs::exists(manager.storageURL()));

        manager.removeBookmark("/not/stored");
        QCOMPARE(readTextFile(manager.storageURL()), std::string("{}"));
    }

    void startOpensGrantedFoldersAndKeepsBrokenEntries() {
        const TemporaryDirectory data;
        const TemporaryDirectory media;
        fs::create_directories(media / "Movies");
        BookmarkManager manager(data / "bookmarks.json");
        const std::string movies = (media / "Movies").string();
        const std::string gone = (media / "Gone").string();
        // The three entries are an existing folder, a missing folder and a relative path. Only the
        // relative path counts as unresolvable.
        manager.saveBookmarks({{movies, bytes(movies)}, {gone, bytes(gone)}, {"broken", bytes("relative/path")}});
        const std::string before = readTextFile(manager.storageURL());

        // Output is captured only around the start, so that only its log is checked.
        const korvessa::testing::StandardOutputCapture output;
        manager.startAccessingAllBookmarks();
        const std::string logged = output.text();
        QVERIFY(logged.find("Cannot resolve bookmark for broken: ") != std::string::npos);
        // The missing folder is skipped without a log line.
        QCOMPARE(logged.find("Gone"), std::string::npos);

        QCOMPARE(manager.activeURLs(), std::vector<fs::path>{fs::path(movies)});
        // Failed entries are kept: the file is not rewritten during start.
        QCOMPARE(readTextFile(manager.storageURL()), before);
        QCOMPARE(manager.loadBookmarks().size(), std::size_t(3));
    }

    void removingAnOpenFolderClosesIt() {
        const TemporaryDirectory data;
        const TemporaryDirectory media;
        BookmarkManager manager(data / "bookmarks.json");
        const std::string folder = media.path().string();
        manager.saveBookmarks({{folder, bytes(folder)}});
        manager.startAccessingAllBookmarks();
        QCOMPARE(manager.activeURLs().size(), std::size_t(1));

        // Removing an open folder also drops it from activeURLs.
        manager.removeBookmark(folder);
        QVERIFY(manager.activeURLs().empty());
        QVERIFY(manager.loadBookmarks().empty());
    }

    void fileIsCompactJsonOfBase64Data() {
        const TemporaryDirectory data;
        // The nested folder does not exist yet, so saving must create it.
        BookmarkManager manager(data / "nested" / "bookmarks.json");
        manager.saveBookmarks({{"/a", bytes("/a")}});
        // The file has no spaces, and each value is Base64 text.
        QCOMPARE(readTextFile(manager.storageURL()), std::string(R"({"/a":"L2E="})"));

        // An array, a non-string value and truncated JSON each load as empty rather than throwing.
        for (const std::string& malformed : {std::string("[1]"), std::string(R"({"/a": 3})"), std::string("{")}) {
            writeTextFile(manager.storageURL(), malformed);
            QVERIFY(manager.loadBookmarks().empty());
        }
    }
};

KORVESSA_GUI_TEST(BookmarkManagerTest);

#include "BookmarkManagerTest.moc"
