/*
 * End-to-end tests for the library export job. A fake media server serves sections and items
 * through a curl transport. Server paths under "/srv" map to a temporary folder holding small real
 * files, and the job executor runs each job against them. Sidecar JSON files are expected in
 * hidden ".korvesa" folders beside the media, together with server, music and photo manifests,
 * snapshot statistics and news items in a store in a second temporary folder. The tests cover dry
 * runs, skip and overwrite, item failures, show and season folders, single-item exports, paging,
 * server renames and cancellation.
 */
#include "Jobs/Export/LibraryExportJob.h"

#include "Foundation/CurlTransport.h"
#include "Jobs/JobCancelledError.h"
#include "Jobs/JobExecutor.h"
#include "Scheduler/TempiroStore.h"
#include "Foundation/ServerManifest.h"
#include "Sidecars/MusicManifest.h"
#include "Sidecars/PhotoManifest.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/ShowSidecar.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/SnapshotStats.h"
#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace korvessa {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FakeMediaItem;
using testing::FakeMediaLibrary;
using testing::FakeMediaServer;

// Gives the executor its configuration, a fixed current server name "Den" and the news store. The
// store pointer is not owned, so the store must outlive every job run with this context.
class ExportTestContext : public JobExecutorContext {
public:
    [[nodiscard]] std::optional<AppConfiguration> configuration() const override { return configuration_; }
    [[nodiscard]] std::optional<std::string> currentServerName() const override { return "Den"; }
    [[nodiscard]] TempiroStore* tempiroStore() const override { return store_; }

    std::optional<AppConfiguration> configuration_;
    TempiroStore* store_ = nullptr;
};

// Builds a bare item of the given kind in a section; parent stays empty for top-level items and
// holds the parent's rating key otherwise.
FakeMediaItem item(std::string key, std::string section, std::string type, std::string title,
                   std::string parent = {}) {
    FakeMediaItem made;
    made.ratingKey = std::move(key);
    made.sectionKey = std::move(section);
    made.type = std::move(type);
    made.title = std::move(title);
    made.parentKey = std::move(parent);
    return made;
}

// The fake media server with one section of each kind under "/srv", mapped to a temporary
// folder that holds real media files, and the executor that runs export jobs against it.
class LibraryExportJobTest : public ::testing::Test {
protected:
    // Registers the fake server with the account. The configuration's token matches the account,
    // and its one mapping sends "/srv" to the temporary media folder with no server name set. The
    // client reaches the server through the account's addresses.
    LibraryExportJobTest() {
        account.addServer(den, "Den");
        AppConfiguration configuration;
        configuration.plexToken = "account-token";
        configuration.pathMappings = std::vector<AppConfiguration::PathMapping>{{"/srv", media.path().string(), {}}};
        context.configuration_ = configuration;
        context.store_ = &store;
        options.clientSettings = PlexAPI::ClientSettings{account.addresses(), 2000ms};
        options.transport = std::make_shared<CurlTransport>();
    }

    // Three sections, one per kind the tests use, each rooted at a folder under "/srv"; a photo
    // section is added only in the test that needs it.
    static FakeMediaLibrary library() {
        FakeMediaLibrary library;
        library.sections = {{"1", "Films", "movie", "", "", "en", {"/srv/films"}, {}},
                            {"2", "Shows", "show", "", "", "en", {"/srv/shows"}, {}},
                            {"3", "Music", "artist", "", "", "en", {"/srv/music"}, {}}};
        return library;
    }

    // A media item with one file at `serverFile`, made for real below the mapped folder.
    void addWithFile(FakeMediaItem made, const std::string& serverFile) {
        // substr(5) drops the leading "/srv/", so "/srv/films/Alpha/Alpha.mkv" becomes
        // media/"films/Alpha/Alpha.mkv"; serverFile must start with that prefix.
        const fs::path local = media / serverFile.substr(5);
        fs::create_directories(local.parent_path());
        std::ofstream(local) << "media";
        made.media = {{"1080", "mkv", 1000, {{serverFile, 5, {}}}}};
        den.mutate([&](FakeMediaLibrary& state) { state.items.add(std::move(made)); });
    }

    void addMovie(const std::string& key, const std::string& title) {
        FakeMediaItem movie = item(key, "1", "movie", title);
        movie.numbers["year"] = 1999;
        movie.texts["summary"] = "About " + title;
        addWithFile(std::move(movie), "/srv/films/" + title + "/" + title + ".mkv");
    }

    // Runs the job to the end on this thread and returns it so its result can be read; any
    // exception from execute passes straight out.
    std::unique_ptr<Job> runJob(LibraryJobConfiguration configuration) {
        auto job = std::make_unique<Job>(JobType::exportLibrary, std::move(configuration));
        JobExecutor executor(*job, context, options);
        executor.execute();
        return job;
    }

    static LibraryJobConfiguration libraries(std::set<std::string> keys, bool dryRun = false) {
        LibraryJobConfiguration configuration;
        configuration.serverName = "Den";
        configuration.selectedLibraryIds = std::move(keys);
        configuration.dryRun = dryRun;
        return configuration;
    }

    // A folder's sidecars go under .korvesa/<machine id>/korvesa inside it, the machine id being
    // the fake server's "machine-den".
    [[nodiscard]] fs::path sidecarFolder(const std::string& folder) const {
        return media / folder / ".korvesa" / "machine-den" / "korvesa";
    }

    // Declaration order matters: the server and account exist before the constructor body links
    // them, and the data folder exists before the store opens its file inside it.
    FakeMediaServer den{"den-token", library(), "machine-den"};
    testing::FakeAccountService account{"account-token", testing::FakeAccountService::demoAccount()};
    testing::TemporaryDirectory media;
    testing::TemporaryDirectory data;
    TempiroStore store{data / "tempiro.db"};
    ExportTestContext context;
    JobExecutor::Options options;
};

// Item 103 has no media file. The dry run counts only the 2 items with files and writes nothing.
// The first real run writes 2 sidecars and skips 103, while the stats count all 3 top-level items.
// A second run skips all 3. An overwrite run with reporting on rewrites both and records one news
// item for 101's changed summary. Its source names "Movies", not the section title "Films".
TEST_F(LibraryExportJobTest, AMovieLibraryIsSnapshottedThenSkippedThenOverwrittenWithChangeNews) {
    addMovie("101", "Alpha");
    addMovie("102", "Beta");
    den.mutate([](FakeMediaLibrary& state) { state.items.add(item("103", "1", "movie", "No File")); });

    auto dry = runJob(libraries({"1"}, true));
    EXPECT_EQ(dry->result()->summary, "[DRY RUN] Would create snapshots for 2 items across 1 libraries");
    EXPECT_FALSE(fs::exists(media / "films" / ".korvesa"));
    EXPECT_FALSE(fs::exists(sidecarFolder("films/Alpha")));

    auto first = runJob(libraries({"1"}));
    ASSERT_TRUE(first->result()->success);
    EXPECT_EQ(first->result()->successCount, 2);
    EXPECT_EQ(first->result()->skippedCount, 1);
    EXPECT_TRUE(fs::exists(media / "films" / ".korvesa" / "machine-den" / "server.json"));
    EXPECT_EQ(Sidecar::read(sidecarFolder("films/Alpha") / "Alpha.korvesa.json").summary, "About Alpha");
    const SnapshotStats stats = SnapshotStats::load("machine-den");
    ASSERT_EQ(stats.libraries.size(), 1U);
    EXPECT_EQ(stats.libraries[0].topLevelCount, 3);
    EXPECT_TRUE(stats.lastIncrementalSnapshotAt.has_value());

    auto again = runJob(libraries({"1"}));
    EXPECT_EQ(again->result()->successCount, 0);
    EXPECT_EQ(again->result()->skippedCount, 3);

    den.mutate([](FakeMediaLibrary& state) { state.items.find("101")->texts["summary"] = "Rewritten"; });
    LibraryJobConfiguration overwrite = libraries({"1"});
    overwrite.overwrite = true;
    overwrite.reportToQuillory = true;
    auto third = runJob(overwrite);
    EXPECT_EQ(third->result()->successCount, 2);
    EXPECT_EQ(Sidecar::read(sidecarFolder("films/Alpha") / "Alpha.korvesa.json").summary, "Rewritten");
    const auto news = store.fetchNewsItems(false, std::nullopt, std::nullopt, 100);
    ASSERT_EQ(news.size(), 1U);
    EXPECT_EQ(news[0].source, "Export: Movies");
}

// Beta's metadata request fails with status 500, making it the one error, reported by title.
// Elsewhere's file lies outside every mapping, so it is neither exported nor counted as an error.
// No folder is made for its path, either under the media folder or at the literal server path.
TEST_F(LibraryExportJobTest, FailuresOfItemsAndMissingFoldersAreReportedNotPassedAsExported) {
    addMovie("101", "Alpha");
    addMovie("102", "Beta");
    FakeMediaItem elsewhere = item("104", "1", "movie", "Elsewhere");
    elsewhere.media = {{"1080", "mkv", 1000, {{"/nowhere/Elsewhere.mkv", 5, {}}}}};
    den.mutate([&](FakeMediaLibrary& state) { state.items.add(std::move(elsewhere)); });
    den.failPath("/library/metadata/102", testing::FakeFailure::withStatus(500));

    auto job = runJob(libraries({"1"}));
    const JobResult& result = *job->result();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.successCount, 1);
    EXPECT_EQ(result.errorCount, 1);
    ASSERT_EQ(result.errors.size(), 1U);
    EXPECT_EQ(result.errors[0].item, "Beta");
    EXPECT_FALSE(fs::exists(media.path() / "nowhere"));
    EXPECT_FALSE(fs::exists("/nowhere"));
}

// Foldered keeps its specials in a subfolder, while Flat has its episode right in the show folder.
// Each still gets its show and season sidecars in its own show folder, never in the library root.
// The second run, with overwrite, exports only season 211 and writes no season-01 sidecar into
// Foldered.
TEST_F(LibraryExportJobTest, ShowsWithAndWithoutSeasonFoldersKeepTheirSidecarsInTheirOwnFolders) {
    FakeMediaItem foldered = item("201", "2", "show", "Foldered");
    foldered.locations = {"/srv/shows/Foldered"};
    FakeMediaItem flat = item("202", "2", "show", "Flat");
    flat.locations = {"/srv/shows/Flat"};
    FakeMediaItem specials = item("211", "2", "season", "Specials", "201");
    specials.numbers["index"] = 0;
    FakeMediaItem season = item("212", "2", "season", "Season 1", "202");
    season.numbers["index"] = 1;
    den.mutate([&](FakeMediaLibrary& state) {
        state.items.add(foldered);
        state.items.add(flat);
        state.items.add(specials);
        state.items.add(season);
    });
    FakeMediaItem special = item("221", "2", "episode", "Behind", "211");
    special.numbers["index"] = 1;
    addWithFile(special, "/srv/shows/Foldered/Specials/Behind.mkv");
    FakeMediaItem pilot = item("222", "2", "episode", "Pilot", "212");
    pilot.numbers["index"] = 1;
    addWithFile(pilot, "/srv/shows/Flat/Pilot.mkv");

    auto job = runJob(libraries({"2"}));
    ASSERT_TRUE(job->result()->success);
    EXPECT_TRUE(fs::exists(sidecarFolder("shows/Foldered") / "show.korvesa.json"));
    EXPECT_TRUE(fs::exists(sidecarFolder("shows/Foldered") / "season-00.korvesa.json"));
    EXPECT_TRUE(fs::exists(sidecarFolder("shows/Flat") / "show.korvesa.json"));
    EXPECT_TRUE(fs::exists(sidecarFolder("shows/Flat") / "season-01.korvesa.json"));
    EXPECT_TRUE(fs::exists(sidecarFolder("shows/Flat") / "Pilot.korvesa.json"));
    EXPECT_FALSE(fs::exists(sidecarFolder("shows") / "show.korvesa.json"));

    LibraryJobConfiguration single = libraries({"2"});
    single.overwrite = true;
    single.filterToItem = true;
    // The parent key 201 ties the chosen season to its show.
    single.selectedItem = SelectedItem{"211", "Specials", SelectedItem::ItemType::season, {}, {}, "201", {}, {}, {}};
    auto seasonJob = runJob(single);
    EXPECT_EQ(seasonJob->result()->summary, "Exported Specials");
    EXPECT_FALSE(fs::exists(sidecarFolder("shows/Foldered") / "season-01.korvesa.json"));
}

// Without a location from the server the show folder follows from the first episode's folder;
// a library root is never taken, so shows there cannot overwrite each other's sidecars.
TEST_F(LibraryExportJobTest, ShowsWithoutServerLocationsFindTheirFolderFromTheirEpisodes) {
    struct Case {
        std::string show;
        std::string episodeFile;  // below "/srv/shows/"
        std::string sidecarFolder;  // below "shows/", empty when the show gets no sidecar
    };
    const std::vector<Case> cases = {{"Flat One", "Flat One/Pilot.mkv", "Flat One"},
                                     {"Flat Two", "Flat Two/Pilot.mkv", "Flat Two"},
                                     {"Seasoned", "Seasoned/Season 2/Opener.mkv", "Seasoned"},
                                     {"Staffel", "Staffel/Staffel 1/Opener.mkv", "Staffel"},
                                     {"Loose", "Loose.mkv", ""}};
    // Keys count up from 401, three per case: show, season, then episode.
    int key = 400;
    for (const Case& entry : cases) {
        const std::string showKey = std::to_string(++key);
        const std::string seasonKey = std::to_string(++key);
        FakeMediaItem season = item(seasonKey, "2", "season", "Season 1", showKey);
        season.numbers["index"] = 1;
        den.mutate([&](FakeMediaLibrary& state) {
            state.items.add(item(showKey, "2", "show", entry.show));
            state.items.add(season);
        });
        FakeMediaItem episode = item(std::to_string(++key), "2", "episode", entry.show + " Pilot", seasonKey);
        episode.numbers["index"] = 1;
        addWithFile(episode, "/srv/shows/" + entry.episodeFile);
    }

    ASSERT_TRUE(runJob(libraries({"2"}))->result()->success);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.show);
        // Loose's episode sits at the library root, so that show gets no show or season sidecar
        // there; only the episode's own sidecar lands at the root, as checked below.
        if (entry.sidecarFolder.empty()) continue;
        const fs::path folder = sidecarFolder("shows/" + entry.sidecarFolder);
        EXPECT_EQ(ShowSidecar::read(folder / "show.korvesa.json").title, entry.show);
        EXPECT_TRUE(fs::exists(folder / "season-01.korvesa.json"));
    }
    EXPECT_FALSE(fs::exists(sidecarFolder("shows") / "show.korvesa.json"));
    EXPECT_FALSE(fs::exists(sidecarFolder("shows") / "season-01.korvesa.json"));
    EXPECT_TRUE(fs::exists(sidecarFolder("shows") / "Loose.korvesa.json"));
}

// The track without a guid is left out of the manifest. The overwrite run merges with the first
// run's entries, so the artist, album and track each appear once.
TEST_F(LibraryExportJobTest, MusicManifestKeepsEarlierEntriesAndListsArtistsOnce) {
    fs::create_directories(media / "music");
    FakeMediaItem artist = item("301", "3", "artist", "Band");
    artist.texts["guid"] = "plex://artist/band";
    FakeMediaItem album = item("311", "3", "album", "First", "301");
    album.texts["guid"] = "plex://album/first";
    den.mutate([&](FakeMediaLibrary& state) {
        state.items.add(artist);
        state.items.add(album);
    });
    FakeMediaItem song = item("321", "3", "track", "Song", "311");
    song.texts["guid"] = "plex://track/song";
    addWithFile(song, "/srv/music/Band/First/Song.flac");
    FakeMediaItem noGuid = item("322", "3", "track", "Untagged", "311");
    addWithFile(noGuid, "/srv/music/Band/First/Untagged.flac");

    ASSERT_TRUE(runJob(libraries({"3"}))->result()->success);
    LibraryJobConfiguration overwrite = libraries({"3"});
    overwrite.overwrite = true;
    ASSERT_TRUE(runJob(overwrite)->result()->success);

    // The manifest lives in a "music" subfolder of the library's sidecar folder.
    const MusicManifest manifest = MusicManifest::read(sidecarFolder("music") / "music" / "manifest.json");
    EXPECT_EQ(manifest.artists().size(), 1U);
    EXPECT_EQ(manifest.albums().size(), 1U);
    ASSERT_EQ(manifest.tracks().size(), 1U);
    EXPECT_EQ(manifest.tracks()[0].plexGuid, "plex://track/song");
}

// Each case first clears earlier sidecars, so the manifest holds only what that single export
// wrote. The artist export covers both albums' tracks, the album export only its own. The artist
// appears once either way.
TEST_F(LibraryExportJobTest, SingleArtistAndAlbumExportsWriteTheirOwnSidecarsAndManifest) {
    fs::create_directories(media / "music");
    FakeMediaItem artist = item("301", "3", "artist", "Band");
    artist.texts["guid"] = "plex://artist/band";
    den.mutate([&](FakeMediaLibrary& state) { state.items.add(artist); });
    for (const std::string& albumTitle : {std::string("First"), std::string("Second")}) {
        const std::string albumKey = albumTitle == "First" ? "311" : "312";
        FakeMediaItem album = item(albumKey, "3", "album", albumTitle, "301");
        album.texts["guid"] = "plex://album/" + albumTitle;
        den.mutate([&](FakeMediaLibrary& state) { state.items.add(album); });
        FakeMediaItem song = item(albumKey + "1", "3", "track", albumTitle + " Song", albumKey);
        song.texts["guid"] = "plex://track/" + albumTitle;
        addWithFile(song, "/srv/music/Band/" + albumTitle + "/Song.flac");
    }

    struct Case {
        SelectedItem chosen;
        std::string summary;
        std::vector<std::string> trackGuids;
    };
    const std::vector<Case> cases = {
        {{"301", "Band", SelectedItem::ItemType::artist, {}, {}, {}, {}, {}, {}},
         "Exported Band",
         {"plex://track/First", "plex://track/Second"}},
        {{"312", "Second", SelectedItem::ItemType::album, {}, {}, "301", "Band", {}, {}},
         "Exported Second",
         {"plex://track/Second"}},
    };
    const fs::path musicFolder = sidecarFolder("music") / "music";
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.summary);
        fs::remove_all(media / "music" / ".korvesa");
        LibraryJobConfiguration single = libraries({"3"});
        single.filterToItem = true;
        single.selectedItem = entry.chosen;
        auto job = runJob(single);
        ASSERT_TRUE(job->result()->success);
        EXPECT_EQ(job->result()->summary, entry.summary);
        const MusicManifest manifest = MusicManifest::read(musicFolder / "manifest.json");
        EXPECT_EQ(manifest.artists().size(), 1U);
        EXPECT_EQ(manifest.albums().size(), entry.trackGuids.size());
        std::vector<std::string> guids;
        for (const auto& track : manifest.tracks()) guids.push_back(track.plexGuid);
        std::ranges::sort(guids);
        EXPECT_EQ(guids, entry.trackGuids);
    }
}

// The first run writes Beach and Hill. After Hill leaves the server and Dune is added, the second
// run exports only Dune. Hill is still listed, so entries merge by guid instead of being replaced,
// and each keeps a content hash.
TEST_F(LibraryExportJobTest, APhotoManifestMergesEarlierEntriesByGuidWithContentHashes) {
    den.mutate([](FakeMediaLibrary& state) {
        state.sections.push_back({"4", "Photos", "photo", "", "", "xn", {"/srv/photos"}, {}});
        state.items.add(item("400", "4", "photo", "Trip"));
    });
    const auto addPhoto = [&](const std::string& key, const std::string& title) {
        FakeMediaItem photo = item(key, "4", "photo", title, "400");
        photo.texts["guid"] = "plex://photo/" + title;
        photo.texts["summary"] = "At the " + title;
        addWithFile(std::move(photo), "/srv/photos/Trip/" + title + ".jpg");
    };
    addPhoto("401", "Beach");
    addPhoto("402", "Hill");
    ASSERT_TRUE(runJob(libraries({"4"}))->result()->success);

    den.mutate([](FakeMediaLibrary& state) { state.items.remove("402"); });
    addPhoto("403", "Dune");
    auto second = runJob(libraries({"4"}));
    ASSERT_TRUE(second->result()->success);
    EXPECT_EQ(second->result()->successCount, 1);

    const PhotoManifest manifest =
        PhotoManifest::read(PhotoSidecar::folderURL((media / "photos").string(), "machine-den") / "manifest.json");
    std::vector<std::string> guids;
    for (const auto& entry : manifest.entries) {
        guids.push_back(entry.plexGuid);
        EXPECT_FALSE(entry.contentHash.empty()) << entry.plexGuid;
    }
    std::ranges::sort(guids);
    EXPECT_EQ(guids, (std::vector<std::string>{"plex://photo/Beach", "plex://photo/Dune", "plex://photo/Hill"}));
}

// 250 generated movies are served page by page, once with a reported total size and once without.
// Both ways must reach all 250, and each is counted as skipped.
TEST_F(LibraryExportJobTest, ALargeSectionIsWalkedPageByPageWithOrWithoutATotal) {
    den.mutate([](FakeMediaLibrary& state) { state.items.addGeneratedMovies("1", 250, 5000); });
    for (const bool reportsTotal : {true, false}) {
        SCOPED_TRACE(reportsTotal);
        den.mutate([&](FakeMediaLibrary& state) { state.reportsTotalSize = reportsTotal; });
        auto job = runJob(libraries({"1"}));
        ASSERT_TRUE(job->result()->success);
        EXPECT_EQ(job->result()->totalProcessed, 250);
        EXPECT_EQ(job->result()->skippedCount, 250);
    }
}

// The job holds a copy of the configuration taken when it began; the rename goes into the file
// as it is now, so a change saved meanwhile survives.
TEST_F(LibraryExportJobTest, AServerRenameFoundInTheManifestIsSavedIntoTheCurrentConfigurationFile) {
    addMovie("101", "Alpha");
    // A server manifest for the same machine recording "Old Den" is what lets the job detect the
    // rename.
    fs::create_directories(media / "films" / ".korvesa" / "machine-den");
    ServerManifest::update(media / "films" / ".korvesa" / "machine-den", "machine-den", "Old Den",
                           std::vector<std::string>{"/srv/films"});
    // The file on disk gets an extra mapping that the job's in-memory copy lacks. After the run,
    // that mapping must still be there, with both its server name and the default server renamed
    // to "Den".
    AppConfiguration onDisk = *context.configuration_;
    onDisk.pathMappings->push_back({"/archive", "/mnt/archive", "Old Den"});
    onDisk.defaultServerName = "Old Den";
    onDisk.save(AppConfiguration::configFileURL());

    ASSERT_TRUE(runJob(libraries({"1"}))->result()->success);
    const AppConfiguration saved = AppConfiguration::load(AppConfiguration::configFileURL());
    EXPECT_EQ(saved.defaultServerName, "Den");
    ASSERT_EQ(saved.pathMappings->size(), 2U);
    EXPECT_EQ(saved.pathMappings->back().serverName, "Den");
    // After the rename is saved, the manifest reports no previous name any more.
    EXPECT_EQ(ServerManifest::previousServerName((media / "films").string(), "machine-den", "Den"), std::nullopt);
}

// Five movies are exported, then one is changed. The cancellation check returns true from its
// fifth call on, so the overwrite run stops partway. The change it had already found must still be
// recorded as news.
TEST_F(LibraryExportJobTest, ChangesFoundBeforeACancellationStillReachTheNewsFeed) {
    for (int number = 0; number < 5; ++number) addMovie(std::to_string(101 + number), "Movie" + std::to_string(number));
    ASSERT_TRUE(runJob(libraries({"1"}))->result()->success);
    den.mutate([](FakeMediaLibrary& state) { state.items.find("101")->texts["summary"] = "Rewritten"; });

    LibraryJobConfiguration overwrite = libraries({"1"});
    overwrite.overwrite = true;
    overwrite.reportToQuillory = true;
    Job job(JobType::exportLibrary, overwrite);
    int checks = 0;
    job.setExternalCancellationCheck([&checks] { return ++checks > 4; });
    JobExecutor executor(job, context, options);
    EXPECT_THROW(executor.execute(), JobCancelledError);
    const auto news = store.fetchNewsItems(false, std::nullopt, std::nullopt, 100);
    ASSERT_EQ(news.size(), 1U);
    EXPECT_EQ(news[0].source, "Export: Movies");
}

// With cancellation from the fifth check on, the job throws and ends without a result. The first
// movie's sidecar stays on disk, and the last movie's sidecar is never written.
TEST_F(LibraryExportJobTest, CancellationEndsTheJobAndKeepsWhatWasWritten) {
    for (int number = 0; number < 5; ++number) addMovie(std::to_string(101 + number), "Movie" + std::to_string(number));
    Job job(JobType::exportLibrary, libraries({"1"}));
    int checks = 0;
    job.setExternalCancellationCheck([&checks] { return ++checks > 4; });
    JobExecutor executor(job, context, options);
    EXPECT_THROW(executor.execute(), JobCancelledError);
    EXPECT_FALSE(job.result().has_value());
    EXPECT_TRUE(fs::exists(sidecarFolder("films/Movie0") / "Movie0.korvesa.json"));
    EXPECT_FALSE(fs::exists(sidecarFolder("films/Movie4") / "Movie4.korvesa.json"));
}

}  // namespace
}  // namespace korvessa
