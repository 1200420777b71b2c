/*
 * Keeps the photo manifest as a list of entries, one appended by add for each written sidecar, and
 * encodes that list to JSON and decodes it back. loadForUpdate picks the starting point for an
 * export run. With no stored file it starts a new manifest, otherwise it reads the stored one. If
 * that file fails to read or decode, it moves the file aside and starts a new manifest.
 */
#include "Sidecars/PhotoManifest.h"

#include "Foundation/Files.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/SidecarError.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

namespace korvessa {

namespace fs = std::filesystem;

void PhotoManifest::add(const PhotoSidecar& sidecar) {
    // fileName() runs first and may throw UnsafeNameError, in which case nothing is appended.
    entries.push_back({sidecar.fileName(), sidecar.contentHash, sidecar.plexGuid, sidecar.originalFilePath});
}

std::string PhotoManifest::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    nlohmann::json& entryArray = json.array("entries");
    // Entries are written in list order, and decode reads them back in that same order.
    for (const ManifestEntry& entry : entries) {
        nlohmann::json object = nlohmann::json::object();
        SidecarJSON::Writer member(object);
        member.text("sidecarFilename", entry.sidecarFilename);
        member.text("contentHash", entry.contentHash);
        member.text("plexGuid", entry.plexGuid);
        member.text("originalFilePath", entry.originalFilePath);
        entryArray.push_back(std::move(object));
    }
    return SidecarJSON::text(document);
}

PhotoManifest PhotoManifest::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    PhotoManifest manifest;
    manifest.schemaVersion = json.text("schemaVersion");
    manifest.exportedAt = json.date("exportedAt");
    for (const SidecarJSON::Reader& entry : json.objects("entries")) {
        manifest.entries.push_back({entry.text("sidecarFilename"), entry.text("contentHash"), entry.text("plexGuid"),
                                    entry.text("originalFilePath")});
    }
    return manifest;
}

PhotoManifest PhotoManifest::read(const fs::path& file) {
    return decode(readFile(file));
}

void PhotoManifest::write(const fs::path& file) const {
    writeSidecarJSON(*this, file);
}

fs::path PhotoManifest::url(const std::string& rootPath, const std::optional<std::string>& serverId) {
    return PhotoSidecar::folderURL(rootPath, serverId) / "manifest.json";
}

PhotoManifest::Loaded PhotoManifest::loadForUpdate(const fs::path& file) {
    // With no file there is nothing to protect, so no set-aside path is reported.
    if (!pathExists(file)) return {PhotoManifest{}, std::nullopt};
    try {
        return {read(file), std::nullopt};
    } catch (const fs::filesystem_error&) {
    } catch (const SidecarError&) {
    }
    // Only filesystem and decoding failures reach this point; any other exception propagates with
    // the file left in place.
    return {PhotoManifest{}, setUnreadableFileAside(file)};
}

}  // namespace korvessa
