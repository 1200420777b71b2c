/*
 * Builds the names and paths of a music snapshot on top of SidecarPaths and Sidecar. These cover
 * GUID stems, central file names, the kind folders below the root's sidecar folder, and the
 * sidecar folder inside an artist's or album's media folder.
 */
#include "Sidecars/MusicSnapshotFolder.h"

#include "Foundation/PlainName.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/SidecarPaths.h"

namespace korvessa {

std::string musicFileStem(std::string_view guid) {
    return SidecarPaths::fileStem(guid);
}

std::filesystem::path musicKindFolderURL(const std::string& rootPath, const std::optional<std::string>& serverId,
                                         std::string_view kindFolder) {
    return SidecarPaths::sidecarFolder(rootPath, serverId) / kindFolder;
}

std::string musicCentralFileName(std::string_view guid, std::string_view kind) {
    // The whole name is checked once, with the kind text included: kind "album" gives
    // "<stem>.album.korvesa.json".
    return SidecarPaths::checkedFileName(musicFileStem(guid) + "." + std::string(kind) + ".korvesa.json");
}

std::string musicFolderSideSidecarFolder(const std::string& basePath, const std::string& artistTitle,
                                         const std::optional<std::string>& albumTitle,
                                         const std::optional<std::string>& serverId) {
    std::string folder = basePath + "/" + requirePlainName(Sidecar::sanitizeFileName(artistTitle), "artist title");
    // Each title is cleaned and must stay one plain name, so base B, artist A and album X give
    // B/A/X before the sidecar folder is appended.
    if (albumTitle) folder += "/" + requirePlainName(Sidecar::sanitizeFileName(*albumTitle), "album title");
    return Sidecar::sidecarFolderPath(folder, serverId);
}

}  // namespace korvessa
