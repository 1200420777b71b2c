/*
 * Tests the JobBuilder functions that turn the snapshot options of the GUI into job configurations
 * and jobs. Three helpers build the inputs. library makes a LibraryInfo with a derived id and
 * name. playlist makes a selected playlist of a given type. everythingSet fills every option, so
 * each test can see which fields a builder copies and which it drops. The tests cover
 * configuration, quickActionJob for export and playlist refresh, the playlist types a set of
 * libraries has, and the step count of a snapshot.
 */
#include "Services/JobBuilder.h"

#include "GuiTestRegistry.h"

#include <QtTest>

namespace JobBuilder = korvessa::gui::JobBuilder;
using korvessa::JobType;
using korvessa::LibraryInfo;
using korvessa::SnapshotScope;
using Type = korvessa::LibraryInfo::LibraryType;

namespace {

// The id and name are built from key before key is moved into the result. The raw key is what
// later shows up in selectedLibraryIds.
LibraryInfo library(std::string key, Type type) {
    LibraryInfo result;
    result.id = "uuid-" + key;
    result.name = "Library " + key;
    result.key = std::move(key);
    result.type = type;
    return result;
}

korvessa::SelectedPlaylist playlist(std::string type) {
    return {"77", "Road Trip", std::move(type), 12, false};
}

// Every switch, server, path and selection is set, including the item, playlist and collection
// filters with their records.
JobBuilder::SnapshotOptions everythingSet() {
    JobBuilder::SnapshotOptions options;
    options.dryRun = true;
    options.overwrite = true;
    options.failurePolicy = korvessa::FailurePolicy::continueOnFailure;
    options.titleFilter = "Alien";
    options.serverName = "Den";
    options.machineIdentifier = "machine-den";
    options.fromMachineIdentifier = "machine-old";
    options.fromServerName = "Old";
    options.filterToItem = true;
    options.selectedItem = korvessa::SelectedItem{};
    options.selectedItem->ratingKey = "10";
    options.filterToPlaylist = true;
    options.selectedPlaylist = playlist("audio");
    options.filterToCollection = true;
    options.selectedCollection = korvessa::SelectedCollection{"20", "Classics", 3, false};
    options.scanPath = "/media/movies/new";
    options.recreateLibraryPaths = std::vector<std::string>{"/media/a", "/media/b"};
    options.reportToQuillory = true;
    options.fullScan = true;
    options.selectedLibraries = {library("1", Type::movie)};
    return options;
}

}  // namespace

class JobBuilderTest : public QObject {
    Q_OBJECT

private slots:
    void configurationTakesSwitchesServersAndPathsButNoSelection() {
        // The whole-struct comparison shows that configuration copies switches, server fields and
        // paths. It also shows that the title filter and the item, playlist and collection
        // selections keep their defaults.
        const korvessa::LibraryJobConfiguration configuration = JobBuilder::configuration(everythingSet());

        korvessa::LibraryJobConfiguration expected;
        expected.serverName = "Den";
        expected.serverMachineId = "machine-den";
        expected.fromServerMachineId = "machine-old";
        expected.fromServerName = "Old";
        expected.dryRun = true;
        expected.overwrite = true;
        expected.reportToQuillory = true;
        expected.scanPath = "/media/movies/new";
        expected.recreateLibraryPaths = std::vector<std::string>{"/media/a", "/media/b"};
        expected.fullScan = true;
        QVERIFY(configuration == expected);

        JobBuilder::SnapshotOptions preview;  // a fresh configuration defaults to preview; the options decide
        // Default options give a dryRun of false.
        QVERIFY(!JobBuilder::configuration(preview).dryRun);
    }

    void quickActionNarrowsToTheLibrariesAndTheFiltersGiven() {
        JobBuilder::SnapshotOptions options = everythingSet();
        // With the playlist filter off, the playlist record in everythingSet must not reach the
        // job.
        options.filterToPlaylist = false;
        // A quick action starts as a pending job of the given type.
        const auto single = JobBuilder::quickActionJob(JobType::exportLibrary, options);
        const korvessa::LibraryJobConfiguration& one = single->configuration();
        QCOMPARE(single->type(), JobType::exportLibrary);
        QCOMPARE(single->state(), korvessa::JobState::pending);
        QCOMPARE(one.selectedLibraryIds, (std::set<std::string>{"1"}));
        // With one library, the library name is filled in from that library.
        QCOMPARE(one.libraryName, std::optional<std::string>("Library 1"));
        QCOMPARE(one.titleFilter, std::optional<std::string>("Alien"));
        QVERIFY(one.filterToItem && one.selectedItem && one.selectedItem->ratingKey == "10");
        QVERIFY(one.filterToCollection && one.selectedCollection && one.selectedCollection->title == "Classics");
        QVERIFY(!one.filterToPlaylist && !one.selectedPlaylist && !one.playlistType);
        // An export quick action sets neither allLibraries nor a snapshot scope.
        QVERIFY(!one.allLibraries && !one.snapshotScope);

        options.selectedLibraries.push_back(library("2", Type::show));
        options.selectedItem.reset();        // a flag without its record
        options.filterToCollection = false;  // a record without its flag
        const korvessa::LibraryJobConfiguration two =
            JobBuilder::quickActionJob(JobType::exportLibrary, options)->configuration();
        // With two libraries, both ids are kept, but no single library name is set.
        QCOMPARE(two.selectedLibraryIds, (std::set<std::string>{"1", "2"}));
        QVERIFY(!two.libraryName);
        // A filter reaches the job only when both its flag and its record are present. Here each
        // filter lacks one of them, so both are cleared.
        QVERIFY(!two.filterToItem && !two.selectedItem);
        QVERIFY(!two.filterToCollection && !two.selectedCollection);
    }

    void refreshPlaylistsTakesTheOnePlaylistTypeOfItsLibraries() {
        struct Case {
            std::vector<LibraryInfo> libraries;
            std::optional<korvessa::SelectedPlaylist> filter;
            std::optional<std::string> playlistType;
        };
        // The cases are: movie and show give "video"; movie and artist are mixed, so no type; no
        // libraries give no type; and a chosen playlist's own type wins, giving "audio" over a
        // movie library.
        const std::vector<Case> cases{
            {{library("1", Type::movie), library("2", Type::show)}, std::nullopt, "video"},
            {{library("1", Type::movie), library("3", Type::artist)}, std::nullopt, std::nullopt},
            {{}, std::nullopt, std::nullopt},
            {{library("1", Type::movie)}, playlist("audio"), "audio"},
        };
        for (const Case& test : cases) {
            JobBuilder::SnapshotOptions options;
            options.selectedLibraries = test.libraries;
            options.filterToPlaylist = test.filter.has_value();
            options.selectedPlaylist = test.filter;
            const korvessa::LibraryJobConfiguration result =
                JobBuilder::quickActionJob(JobType::refreshPlaylists, options)->configuration();
            // Refreshing playlists always covers all libraries, whatever was selected.
            QVERIFY(result.allLibraries);
            QCOMPARE(result.playlistType, test.playlistType);
        }
        JobBuilder::SnapshotOptions other;
        other.selectedLibraries = {library("1", Type::movie)};
        // Other job types leave playlistType empty even with a single-type library.
        QVERIFY(!JobBuilder::quickActionJob(JobType::exportPlaylist, other)->configuration().playlistType);
    }

    void playlistTypesAndStepCounts() {
        const std::vector<LibraryInfo> libraries{library("1", Type::photo), library("2", Type::movie),
                                                 library("3", Type::artist)};
        // The result follows the fixed order video, audio, photo, not the order of the libraries
        // (photo, movie, artist).
        QCOMPARE(
            JobBuilder::playlistTypes(libraries),
            (std::vector<JobBuilder::PlaylistType>{JobBuilder::PlaylistType::video, JobBuilder::PlaylistType::audio,
                                                   JobBuilder::PlaylistType::photo}));
        QCOMPARE(JobBuilder::toRaw(JobBuilder::PlaylistType::audio), std::string_view("audio"));
        QCOMPARE(korvessa::fromRaw<JobBuilder::PlaylistType>("photo"), std::optional(JobBuilder::PlaylistType::photo));

        const std::vector<LibraryInfo> movies{library("1", Type::movie), library("2", Type::movie),
                                              library("3", Type::artist)};
        const SnapshotScope all{SnapshotScope::items, SnapshotScope::collections, SnapshotScope::playlists,
                                SnapshotScope::settings};
        // The expected 11 is written as 3 + 3 + 2 + 3. There are three libraries, and two playlist
        // types (video and audio) for two movie libraries and an artist.
        QCOMPARE(JobBuilder::stepCount(movies, all), std::int64_t(3 + 3 + 2 + 3));
        // An empty scope counts no steps.
        QCOMPARE(JobBuilder::stepCount(movies, SnapshotScope()), std::int64_t(0));
        QCOMPARE(JobBuilder::stepCount(movies, SnapshotScope(16 | 4)), std::int64_t(2));
    }
};

KORVESSA_GUI_TEST(JobBuilderTest);

#include "JobBuilderTest.moc"
