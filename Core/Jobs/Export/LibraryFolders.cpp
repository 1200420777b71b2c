/*
 * Resolves library locations and media files to local folders for an export, and keeps the
 * per-server manifests in those folders current. Each lookup maps the server's path through the
 * configuration and checks the folder with non-throwing filesystem calls. When the folder is
 * missing, it logs a warning line on the job. refreshServerManifests builds on existingFolder and
 * adoptServerRename, and logs its own failures to the shared logger rather than to the job.
 */
#include "Jobs/Export/LibraryFolders.h"

#include "Foundation/Logger.h"
#include "Foundation/PlainName.h"
#include "Foundation/ServerManifest.h"
#include "Sidecars/Sidecar.h"

#include <filesystem>
#include <system_error>

namespace korvessa::LibraryFolders {

namespace fs = std::filesystem;

std::optional<std::string> existingFolder(const ExportEnvironment& environment, const std::string& serverPath) {
    std::string local = environment.localPath(serverPath);
    std::error_code error;
    // An empty mapped path and a filesystem error both count as a missing folder.
    if (!local.empty() && fs::is_directory(local, error)) return local;
    environment.log(JobLogEntry::Level::warning, "Skipped (folder not found): " + local, serverPath);
    return std::nullopt;
}

std::optional<std::string> sidecarBesideMedia(const ExportEnvironment& environment, const std::string& serverFile,
                                              const std::string& item) {
    const std::string local = environment.localPath(serverFile);
    std::error_code error;
    // Only the containing folder has to exist; the media file itself is not checked.
    if (!fs::is_directory(fs::path(local).parent_path(), error)) {
        environment.log(JobLogEntry::Level::warning, "Skipped (folder not found): " + item, item);
        return std::nullopt;
    }
    return Sidecar::sidecarPath(local, environment.serverId());
}

void refreshServerManifests(const ExportEnvironment& environment, const std::vector<std::string>& locations) {
    const PlexAPI::PlexResource& server = environment.server;
    // The identifier becomes a folder name below, so one that is not a plain name turns the whole
    // refresh into a no-op.
    if (!isPlainName(server.clientIdentifier)) return;
    for (const std::string& location : locations) {
        const std::optional<std::string> root = existingFolder(environment, location);
        if (!root) continue;
        if (const auto previous =
                ServerManifest::previousServerName(*root, server.clientIdentifier, server.name)) {
            adoptServerRename(*previous, server.name);
        }
        // create_directories and the manifest update may throw; a failure is logged and the next
        // location is still tried.
        const fs::path folder = fs::path(*root) / ".korvesa" / server.clientIdentifier;
        try {
            fs::create_directories(folder);
            ServerManifest::update(folder, server.clientIdentifier, server.name, std::vector<std::string>{location});
        } catch (const std::exception& error) {
            Logger::shared().warning(std::string("Export: server manifest not refreshed: ") + error.what(),
                                     LogCategory::general);
        }
    }
}

std::vector<std::string> orderedLocations(const ExportEnvironment& environment, const std::string& sectionKey) {
    return environment.configuration.orderedLocations(
        environment.client.getLibraryLocations(environment.server, sectionKey), sectionKey,
        environment.server.clientIdentifier);
}

void adoptServerRename(const std::string& oldName, const std::string& newName) noexcept {
    try {
        // A file that does not load is left alone rather than replaced by a renamed default.
        AppConfiguration current = AppConfiguration::load(AppConfiguration::configFileURL());
        current.renameServer(oldName, newName);
    } catch (const std::exception& error) {
        Logger::shared().warning(std::string("Export: server rename not saved: ") + error.what(),
                                 LogCategory::general);
    }
}

}  // namespace korvessa::LibraryFolders
