#pragma once

#include "Foundation/Date.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

namespace PlexAPI {
struct PlexCollection;
}  // namespace PlexAPI

// The snapshot of one server collection, "<title>.collection.json" in the "collections"
// folder of the library root's sidecar folder.
struct CollectionSidecar {
    static constexpr std::string_view kSchemaVersion = "1.1";
    static constexpr std::string_view kFileSuffix = ".collection.json";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexRatingKey;
    std::optional<std::string> plexGuid;
    std::string libraryKey;
    std::string title;
    std::optional<std::string> titleSort;
    std::optional<std::string> summary;
    std::optional<std::string> contentRating;
    std::optional<std::string> subtype;
    bool isSmart = false;
    std::optional<int64_t> childCount;
    std::optional<std::string> minYear;  // the server's text
    std::optional<std::string> maxYear;
    std::vector<std::string> labels;
    std::optional<std::map<std::string, std::string>> advancedSettings;
    std::optional<std::vector<std::string>> lockedFields;  // order not significant

    CollectionSidecar() = default;
    // A smart collection is one whose `smart` value is 1.
    CollectionSidecar(const PlexAPI::PlexCollection& collection, const std::string& libraryKey);

    bool operator==(const CollectionSidecar&) const = default;

    // A copy under a new rating key and, when given, a new library key.
    [[nodiscard]] CollectionSidecar withRatingKey(const std::string& ratingKey,
                                                  const std::optional<std::string>& libraryKey) const;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static CollectionSidecar decode(std::string_view text);
    [[nodiscard]] static CollectionSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // R/.korvesa[/S/korvesa]/collections
    [[nodiscard]] static std::filesystem::path folderURL(const std::string& rootPath,
                                                         const std::optional<std::string>& serverId);
    // The file of the collection in `folder`: "<title with / and : as ->.collection.json", or,
    // when another collection holds that name, the name with " [<rating key>]" added.
    // Throws SidecarError (fileNameTaken) or UnsafeNameError; see SidecarPaths::claimTitledFile.
    [[nodiscard]] static std::filesystem::path fileURL(const std::filesystem::path& folder, const std::string& title,
                                                       const std::string& ratingKey);
    // Whether a file name in the collections folder is a collection sidecar.
    [[nodiscard]] static bool isSidecarFileName(std::string_view name);
};

}  // namespace korvessa
