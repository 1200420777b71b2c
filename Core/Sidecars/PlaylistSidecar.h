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
struct PlexPlaylist;
struct PlaylistMediaItem;
}  // namespace PlexAPI

// The snapshot of one server playlist with a reference to each entry, kept per server in
// the data folder rather than beside the media: <data folder>/<server>/playlists/<type>/.
struct PlaylistSidecar {
    struct PlaylistItemReference {
        std::string plexRatingKey;
        std::optional<std::string> plexGuid;
        std::string type;
        std::string title;
        std::optional<std::string> filePath;  // the server's path of the first part
        std::optional<std::string> parentTitle;
        std::optional<std::string> grandparentTitle;
        std::optional<int64_t> index;
        std::optional<int64_t> parentIndex;

        bool operator==(const PlaylistItemReference&) const = default;
    };

    static constexpr std::string_view kSchemaVersion = "1.0";
    static constexpr std::string_view kFileSuffix = ".playlist.json";

    std::string schemaVersion{kSchemaVersion};
    Date exportedAt = std::chrono::system_clock::now();
    std::string plexRatingKey;
    std::optional<std::string> plexGuid;
    std::string title;
    std::optional<std::string> summary;
    std::optional<std::string> playlistType;
    bool isSmart = false;
    int64_t itemCount = 0;
    std::vector<PlaylistItemReference> items;
    std::optional<std::vector<std::string>> lockedFields;  // only kept from files read back

    PlaylistSidecar() = default;
    // The playlist with its entries in playlist order; itemCount counts the entries given.
    PlaylistSidecar(const PlexAPI::PlexPlaylist& playlist, const std::vector<PlexAPI::PlaylistMediaItem>& items);

    bool operator==(const PlaylistSidecar&) const = default;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static PlaylistSidecar decode(std::string_view text);
    [[nodiscard]] static PlaylistSidecar read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // The data folder (AppConfiguration::configDirectoryURL()); not created here.
    [[nodiscard]] static std::filesystem::path supportRootURL();
    // The type folder: "video", "audio" or "photo" as the server names them; every other
    // type, and none, is "other", so a type from the server never becomes a path of its own.
    [[nodiscard]] static std::string typeFolderName(const std::optional<std::string>& playlistType);
    // <data folder>/<server>/playlists/<type folder>; UnsafeNameError for a server
    // identifier that is no plain name.
    [[nodiscard]] static std::filesystem::path folderURL(const std::string& serverId,
                                                         const std::optional<std::string>& playlistType);
    // The file of the playlist in `folder`: "<title with / and : as ->.playlist.json", or, when
    // another playlist holds that name, the name with " [<rating key>]" added. Throws
    // SidecarError (fileNameTaken) or UnsafeNameError; see SidecarPaths::claimTitledFile.
    [[nodiscard]] static std::filesystem::path fileURL(const std::filesystem::path& folder, const std::string& title,
                                                       const std::string& ratingKey);
};

}  // namespace korvessa
