#pragma once

#include "Foundation/Date.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

struct PhotoSidecar;

// "photos/manifest.json": the photo sidecars of one export run, by file name and content
// hash, which the photo import matches against the server's photos.
struct PhotoManifest {
    struct ManifestEntry {
        std::string sidecarFilename;
        std::string contentHash;
        std::string plexGuid;
        std::string originalFilePath;

        bool operator==(const ManifestEntry&) const = default;
    };

    // What an update starts from.
    struct Loaded;

    static constexpr std::string_view kSchemaVersion = "1.0";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::vector<ManifestEntry> entries;  // in the order the sidecars were written

    bool operator==(const PhotoManifest&) const = default;

    // Lists a sidecar under its file name (PhotoSidecar::fileName).
    void add(const PhotoSidecar& sidecar);

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static PhotoManifest decode(std::string_view text);
    [[nodiscard]] static PhotoManifest read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // R/.korvesa[/S/korvesa]/photos/manifest.json
    [[nodiscard]] static std::filesystem::path url(const std::string& rootPath,
                                                   const std::optional<std::string>& serverId);

    // The stored manifest, or a new one when there is none. A stored file that cannot be
    // read or decoded is set aside first (and named in the result), so writing in its place
    // loses nothing. Throws std::filesystem::filesystem_error when it cannot be set aside.
    [[nodiscard]] static Loaded loadForUpdate(const std::filesystem::path& file);
};

struct PhotoManifest::Loaded {
    PhotoManifest manifest;
    std::optional<std::filesystem::path> setAside;
};

}  // namespace korvessa
