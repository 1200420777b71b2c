/*
 * Exports a photo section into one snapshot folder under its first location. It lists every photo
 * in a single request and trims the list to a positive limit. Each photo that carries metadata of
 * its own gets a sidecar built from the photo and a hash of its first file's content. Photos saved
 * or found existing are gathered in a manifest, which is merged over the folder's earlier manifest
 * at the end.
 */
#include "Jobs/Export/PhotoLibraryExport.h"

#include "Foundation/Logger.h"
#include "Jobs/Export/LibraryFolders.h"
#include "Jobs/Export/SidecarSave.h"
#include "PlexAPI/PlexPhoto.h"
#include "Sidecars/PhotoManifest.h"
#include "Sidecars/PhotoSidecar.h"

#include <chrono>
#include <filesystem>
#include <unordered_set>

namespace korvessa {

namespace {

namespace fs = std::filesystem;

// This run's entries over those the folder already lists: an earlier entry stays while its
// sidecar is there and this run did not list its GUID again.
PhotoManifest mergedPhotoManifest(const PhotoManifest& run, const PhotoManifest& earlier, const fs::path& folder) {
    // Keeps the run's other fields and rebuilds only the entries.
    PhotoManifest merged = run;
    merged.entries.clear();
    std::unordered_set<std::string> listed;
    // Within this run, the first entry for a GUID wins. For example, run [g1, g2, g1] and earlier
    // [g2, g3], with g3's file present, give [g1, g2, g3].
    for (const auto& entry : run.entries) {
        if (listed.insert(entry.plexGuid).second) merged.entries.push_back(entry);
    }
    for (const auto& entry : earlier.entries) {
        if (!listed.contains(entry.plexGuid) && sidecarExists(folder / entry.sidecarFilename) &&
            listed.insert(entry.plexGuid).second) {
            merged.entries.push_back(entry);
        }
    }
    return merged;
}

}  // namespace

LibraryExportResult exportPhotoLibrary(const ExportEnvironment& environment, const std::string& sectionKey,
                                       const ExportOptions& options) {
    LibraryExportResult result;
    const std::vector<std::string> locations = LibraryFolders::orderedLocations(environment, sectionKey);
    // With no location, failed is set to 1 and no error entry is added.
    if (locations.empty()) {
        result.failed = 1;
        return result;
    }
    const std::optional<std::string> root = LibraryFolders::existingFolder(environment, locations.front());
    if (!root) {
        result.failed = 1;
        result.errors.push_back({locations.front(), "Library folder not found: " + environment.localPath(locations.front()),
                                 std::chrono::system_clock::now()});
        return result;
    }
    const fs::path folder = PhotoSidecar::folderURL(*root, environment.serverId());
    if (!options.dryRun) {
        LibraryFolders::refreshServerManifests(environment, {locations.front()});
        // The throwing overload of create_directories ends the job if the folder cannot be made.
        fs::create_directories(folder);
    }
    PhotoManifest manifest;
    std::vector<PlexAPI::PlexPhoto> photos = environment.client.getAllPhotos(environment.server, sectionKey);
    // For example, a limit of 50 with 120 photos keeps the first 50. processed counts the trimmed
    // list, including photos passed over below.
    if (options.limit > 0 && std::ssize(photos) > options.limit) photos.resize(static_cast<size_t>(options.limit));
    result.processed = std::ssize(photos);

    for (const PlexAPI::PlexPhoto& photo : photos) {
        environment.checkCancellation();
        // Photos without metadata of their own go into none of the counts.
        if (!photo.hasCustomMetadata()) continue;
        const std::vector<std::string> files = photo.filePaths();
        if (files.empty()) {
            ++result.skipped;
            continue;
        }
        std::optional<PhotoSidecar> sidecar;
        fs::path path;
        // The file is hashed and the sidecar named inside saveSidecar, so a throw there is counted
        // for this photo alone and the loop moves on.
        if (!saveSidecar(environment, result, photo.title, [&] {
                sidecar.emplace(photo, PhotoSidecar::contentHashOfFile(environment.localPath(files.front()),
                                                                       PhotoSidecar::kContentHashLimit));
                path = folder / sidecar->fileName();
            })) {
            continue;
        }
        // An existing sidecar is still listed, so the merged manifest keeps its entry.
        if (!options.overwrite && sidecarExists(path)) {
            manifest.add(*sidecar);
            ++result.skipped;
            continue;
        }
        if (options.dryRun) {
            // A dry-run photo is counted but not listed; the manifest is not written in a dry run
            // anyway.
            ++result.exported;
            continue;
        }
        reportChanges(environment, path, *sidecar, SidecarDiffReporter::diffPhoto, "Export: Photos");
        if (!saveSidecar(environment, result, photo.title, [&] { sidecar->write(path); })) continue;
        manifest.add(*sidecar);
        ++result.exported;
    }

    // The manifest is written only when something was saved; a failure to write it only logs a
    // warning.
    if (!options.dryRun && result.exported > 0) {
        const fs::path file = folder / "manifest.json";
        try {
            mergedPhotoManifest(manifest, PhotoManifest::loadForUpdate(file).manifest, folder).write(file);
        } catch (const std::exception& error) {
            Logger::shared().warning(std::string("Export: photo manifest not written: ") + error.what(),
                                     LogCategory::general);
        }
    }
    return result;
}

}  // namespace korvessa
