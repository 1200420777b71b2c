#pragma once

#include "Foundation/Date.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace korvessa {

struct AlbumSidecar;
struct ArtistSidecar;
struct TrackSidecar;

// The index of one music snapshot, "music/manifest.json": every artist, album and track
// sidecar by file name, GUID and titles. Only sidecars with a GUID are listed.
class MusicManifest {
public:
    struct ArtistEntry {
        std::string sidecarFilename;
        std::string plexGuid;
        std::string title;

        bool operator==(const ArtistEntry&) const = default;
    };

    struct AlbumEntry {
        std::string sidecarFilename;
        std::string plexGuid;
        std::string title;
        std::optional<std::string> artistTitle;

        bool operator==(const AlbumEntry&) const = default;
    };

    struct TrackEntry {
        std::string sidecarFilename;
        std::string plexGuid;
        std::string title;
        std::optional<std::string> artistTitle;
        std::optional<std::string> albumTitle;
        std::optional<int64_t> trackNumber;

        bool operator==(const TrackEntry&) const = default;
    };

    // What an update of a single artist or album starts from.
    struct Loaded;

    static constexpr std::string_view kSchemaVersion = "1.0";

    // A new manifest: this version, created now, no entries.
    MusicManifest();

    [[nodiscard]] const std::string& schemaVersion() const noexcept { return schemaVersion_; }
    [[nodiscard]] Date exportedAt() const noexcept { return exportedAt_; }
    [[nodiscard]] const std::vector<ArtistEntry>& artists() const noexcept { return artists_; }
    [[nodiscard]] const std::vector<AlbumEntry>& albums() const noexcept { return albums_; }
    [[nodiscard]] const std::vector<TrackEntry>& tracks() const noexcept { return tracks_; }

    // Lists the artist under its central file name; an artist without a GUID is not listed.
    void addArtist(const ArtistSidecar& artist);
    // Lists the album with the title of the artist it was exported under; not without a GUID.
    void addAlbum(const AlbumSidecar& album, const std::optional<std::string>& artistTitle);
    // Lists the track once per GUID (exact text); not without a GUID.
    void addTrack(const TrackSidecar& track);

    // This run's entries laid over an earlier manifest: an entry of a GUID this run lists takes
    // this run's values in the earlier place, other earlier entries stay while `kept` (given the
    // kind folder "artists", "albums" or "tracks" and the file name) says their sidecar is still
    // there, and no GUID is listed twice in a list. Schema and export time are this run's.
    [[nodiscard]] MusicManifest mergedOver(
        const MusicManifest& earlier,
        const std::function<bool(std::string_view kindFolder, const std::string& fileName)>& kept) const;

    bool operator==(const MusicManifest& other) const;

    [[nodiscard]] std::string encoded() const;
    [[nodiscard]] static MusicManifest decode(std::string_view text);
    [[nodiscard]] static MusicManifest read(const std::filesystem::path& file);
    void write(const std::filesystem::path& file) const;

    // R/.korvesa[/S/korvesa]/music/manifest.json
    [[nodiscard]] static std::filesystem::path url(const std::string& rootPath,
                                                   const std::optional<std::string>& serverId);

    // The manifest to extend: the stored one, or a new one when there is none. A stored file
    // that cannot be read or decoded is first set aside (and named in the result), so that
    // writing the extended manifest never drops the entries it held. Throws
    // std::filesystem::filesystem_error when such a file cannot be set aside.
    [[nodiscard]] static Loaded loadForUpdate(const std::filesystem::path& file);

private:
    std::string schemaVersion_;
    Date exportedAt_;
    std::vector<ArtistEntry> artists_;
    std::vector<AlbumEntry> albums_;
    std::vector<TrackEntry> tracks_;
    std::unordered_set<std::string> trackGuids_;  // the GUIDs of tracks_, for the duplicate check
};

struct MusicManifest::Loaded {
    MusicManifest manifest;
    std::optional<std::filesystem::path> setAside;  // where an unreadable manifest was moved
};

}  // namespace korvessa
