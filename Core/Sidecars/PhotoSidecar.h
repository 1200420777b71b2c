#pragma once

#include "Foundation/Date.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

namespace PlexAPI {
struct PlexPhoto;
}  // namespace PlexAPI

// The snapshot of one photo, in the "photos" folder of the library root's sidecar folder,
// named after its GUID. The content hash lets an import find the photo again on any server.
struct PhotoSidecar {
    static constexpr std::string_view kSchemaVersion = "1.0";
    // What both the export and the import hash of each photo.
    static constexpr int64_t kContentHashLimit = int64_t{10} * 1024 * 1024;

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexGuid;  // "unknown-<rating key>" when the server sent none
    std::string contentHash;
    std::string plexRatingKey;
    std::string originalFilePath;  // the server's first file path with "/", empty without a file
    std::string filename;          // its last component, "unknown" without a file
    std::optional<std::string> title;
    std::optional<std::string> sortTitle;
    std::optional<std::string> summary;
    std::optional<std::string> captureTime;  // the server's text, not parsed
    std::vector<std::string> tags;
    std::vector<std::string> autoTags;
    std::optional<double> userRating;
    std::optional<std::vector<std::string>> lockedFields;  // order not significant

    PhotoSidecar() = default;
    // The photo with the content hash of its file (contentHashOfFile).
    PhotoSidecar(const PlexAPI::PlexPhoto& photo, std::string contentHash);

    bool operator==(const PhotoSidecar&) const = default;

    // A copy under a new rating key and, when given, a new GUID; the hash stays.
    [[nodiscard]] PhotoSidecar withRatingKey(const std::string& ratingKey,
                                             const std::optional<std::string>& plexGuid) const;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static PhotoSidecar decode(std::string_view text);
    [[nodiscard]] static PhotoSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // "<GUID stem>.korvesa.json"; UnsafeNameError when the GUID makes no plain file name.
    [[nodiscard]] std::string fileName() const;
    // R/.korvesa[/S/korvesa]/photos
    [[nodiscard]] static std::filesystem::path folderURL(const std::string& rootPath,
                                                         const std::optional<std::string>& serverId);

    // SHA-256 over the first min(size, maxBytes) bytes of the file and then the file's size
    // as 8 big-endian bytes, as 64 lowercase hexadecimal digits: files that agree in their
    // first bytes but differ in size still hash apart. Throws std::filesystem::filesystem_error
    // when the file cannot be opened, sized or read, and SidecarError (couldNotReadFile) when
    // it gives no bytes at all (an empty file among them).
    [[nodiscard]] static std::string contentHashOfFile(const std::string& path, int64_t maxBytes);
};

}  // namespace korvessa
