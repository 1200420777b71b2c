// The one-time move of the older folder layout into the data folder.
#include "Foundation/AppConfiguration.h"

#include "Foundation/Logger.h"

namespace korvessa {

namespace fs = std::filesystem;

namespace {

// Each step uses a throwing filesystem call, so the first failure stops the rest and reaches the
// catch in migrateAppSupportIfNeeded. config.json moves first; logs and playlists follow only if
// present.
void moveOlderLayout(const fs::path& oldFolder, const fs::path& newFolder) {
    fs::create_directories(newFolder);
    fs::rename(oldFolder / "config.json", newFolder / "config.json");
    if (fs::exists(oldFolder / "logs")) fs::rename(oldFolder / "logs", newFolder / "logs");

    const fs::path playlists = oldFolder / "playlists";
    if (!fs::exists(playlists)) return;
    std::vector<fs::path> serverFolders;
    std::error_code listError;
    for (fs::directory_iterator entries(playlists, listError), end; !listError && entries != end;
         entries.increment(listError)) {
        std::error_code typeError;
        if (entries->is_directory(typeError)) serverFolders.push_back(entries->path());
    }
    // After a listing error no server folder is moved, rather than only part of them.
    if (listError) serverFolders.clear();
    for (const fs::path& serverFolder : serverFolders) {
        const fs::path target = newFolder / serverFolder.filename();
        fs::create_directories(target);
        // Each old playlists/<server> folder becomes <server>/playlists inside the data folder.
        fs::rename(serverFolder, target / "playlists");
    }

    std::error_code emptyError;
    // The old playlists folder is removed only when empty, so loose files keep it in place.
    if (fs::is_empty(playlists, emptyError) && !emptyError) fs::remove(playlists, emptyError);
}

}  // namespace

void migrateAppSupportIfNeeded() {
    const fs::path& oldFolder = AppConfiguration::applicationSupportURL();
    const fs::path& newFolder = AppConfiguration::configDirectoryURL();
    std::error_code error;
    // Runs only when the old folder has a config.json and the data folder has none, so it never
    // overwrites a configuration already in the data folder.
    if (!fs::exists(oldFolder / "config.json", error)) return;
    if (fs::exists(newFolder / "config.json", error)) return;
    try {
        moveOlderLayout(oldFolder, newFolder);
    } catch (const fs::filesystem_error& failure) {
        Logger::shared().warning("App Support migration failed: " + std::string(failure.what()), LogCategory::config);
    }
}

}  // namespace korvessa
