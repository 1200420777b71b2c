/*
 * Sets up the fake server's sample library and looks up its sections. demo() builds four sections
 * whose keys "1" to "4" match the section keys used by FakeMediaItems::demo(), then adds server
 * preferences, butler tasks and the demo items.
 */
#include "Support/FakeMediaLibrary.h"

#include <algorithm>

namespace korvessa::testing {

namespace {

// Every section gets the two shared settings; only movie and show sections add the trailers
// setting.
std::vector<FakeSetting> sectionPreferences(const std::string& type) {
    std::vector<FakeSetting> preferences{
        {"enableAutoPhotoTags", "Enable automatic photo tagging", "bool", "false", "false"},
        {"includeInGlobal", "Include in dashboard", "bool", "true", "true"},
    };
    if (type == "movie" || type == "show")
        preferences.push_back({"enableCinemaTrailers", "Enable trailers", "bool", "true", "false"});
    return preferences;
}

}  // namespace

FakeMediaLibrary FakeMediaLibrary::demo() {
    FakeMediaLibrary library;
    library.sections = {
        {"1", "Films", "movie", "tv.plex.agents.movie", "Plex Movie", "en-US", {"/media/films"}, sectionPreferences("movie")},
        {"2", "Shows", "show", "tv.plex.agents.series", "Plex TV Series", "en-US", {"/media/shows"},
         sectionPreferences("show")},
        {"3", "Music", "artist", "tv.plex.agents.music", "Plex Music", "en-US", {"/media/music", "/archive/music"},
         sectionPreferences("artist")},
        {"4", "Photos", "photo", "com.plexapp.agents.none", "Plex Photo Scanner", "xn", {"/media/photos"},
         sectionPreferences("photo")},
    };
    library.serverPreferences = {{"ButlerStartHour", "2"}, {"ButlerEndHour", "5"}, {"FriendlyName", "Den"}};
    // Each listed butler task id is set to "1"; emplace leaves an id already present unchanged,
    // and none of these match the three set above.
    for (const char* id : {"ButlerTaskBackupDatabase", "ButlerTaskCleanOldBundles", "ButlerTaskCleanOldCacheFiles",
                           "ButlerTaskDeepMediaAnalysis", "ButlerTaskGarbageCollectBlobs", "ButlerTaskOptimizeDatabase",
                           "ButlerTaskRefreshLocalMedia", "ButlerTaskRefreshPeriodicMetadata",
                           "ButlerTaskUpgradeMediaAnalysis"})
        library.serverPreferences.emplace(id, "1");
    library.butlerTasks = {
        {"BackupDatabase", 3, true, false},   {"OptimizeDatabaseTask", 7, true, false},
        {"CleanOldBundles", 7, true, false},  {"RefreshLibraries", 1, true, true},
        {"DeepMediaAnalysis", 1, false, true}, {"GenerateChapterThumbs", 1, true, true},
    };
    library.items = FakeMediaItems::demo();
    return library;
}

// Searches linearly by key and returns nullptr when no section has it. The pointer points into
// sections and dangles once that vector reallocates.
FakeLibrarySection* FakeMediaLibrary::section(const std::string& key) {
    const auto found = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.key == key; });
    return found == sections.end() ? nullptr : &*found;
}

// One above the highest numeric key, so the demo gives "5" and an empty list gives "1"; stoll
// throws on a key that does not start with a number.
std::string FakeMediaLibrary::nextSectionKey() const {
    long long highest = 0;
    for (const FakeLibrarySection& s : sections) highest = std::max(highest, std::stoll(s.key));
    return std::to_string(highest + 1);
}

}  // namespace korvessa::testing
