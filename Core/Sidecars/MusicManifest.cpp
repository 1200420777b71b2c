/*
 * Keeps an index of the central music snapshot files, with one list each for artists, albums and
 * tracks, where each entry holds the file name, GUID, title and some context. During a run, the
 * add methods append entries for items that have a central file name; tracks are also
 * de-duplicated by GUID through trackGuids_, which must always hold exactly the GUIDs of tracks_.
 * mergedOver combines this run's lists with an earlier manifest, and it decides about old entries
 * that were not seen again through a callback. loadForUpdate reads the existing manifest, or sets
 * an unreadable one aside and starts empty.
 */
#include "Sidecars/MusicManifest.h"

#include "Foundation/Files.h"
#include "Sidecars/AlbumSidecar.h"
#include "Sidecars/ArtistSidecar.h"
#include "Sidecars/MusicSnapshotFolder.h"
#include "Sidecars/SidecarError.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarWriter.h"
#include "Sidecars/TrackSidecar.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include <unordered_map>
#include <unordered_set>

namespace korvessa {

namespace fs = std::filesystem;

// A fresh manifest carries the current schema version and the time it was built.
MusicManifest::MusicManifest() : schemaVersion_(kSchemaVersion), exportedAt_(std::chrono::system_clock::now()) {}

void MusicManifest::addArtist(const ArtistSidecar& artist) {
    // The GUID dereference holds because ArtistSidecar::centralFileName returns a value only when
    // plexGuid is set. Artists are not de-duplicated, so adding one twice lists it twice.
    if (const auto fileName = artist.centralFileName()) artists_.push_back({*fileName, *artist.plexGuid, artist.title});
}

void MusicManifest::addAlbum(const AlbumSidecar& album, const std::optional<std::string>& artistTitle) {
    // An album without a central file name is skipped. The artist title comes from the caller, not
    // from the album.
    if (const auto fileName = album.centralFileName()) {
        albums_.push_back({*fileName, *album.plexGuid, album.title, artistTitle});
    }
}

void MusicManifest::addTrack(const TrackSidecar& track) {
    // The first track with a given GUID wins within a run; later ones with the same GUID are
    // ignored.
    if (!track.plexGuid || trackGuids_.contains(*track.plexGuid)) return;
    tracks_.push_back(
        {*track.centralFileName(), *track.plexGuid, track.title, track.artist, track.album, track.trackNumber});
    trackGuids_.insert(*track.plexGuid);
}

namespace {

// Earlier entries in their order, replaced or kept, then this run's new GUIDs in its order.
template <typename Entry, typename Keep>
std::vector<Entry> mergeManifestEntries(const std::vector<Entry>& earlier, const std::vector<Entry>& current,
                                        const Keep& keep) {
    // If current holds a GUID twice, the last entry is the one kept.
    std::unordered_map<std::string, const Entry*> latest;
    for (const Entry& entry : current) latest.insert_or_assign(entry.plexGuid, &entry);
    std::vector<Entry> merged;
    std::unordered_set<std::string> listed;
    for (const Entry& entry : earlier) {
        // A GUID repeated in earlier is handled once, at its first position.
        if (listed.contains(entry.plexGuid)) continue;
        // A GUID seen this run replaces the earlier entry in place, whatever keep would say.
        if (const auto found = latest.find(entry.plexGuid); found != latest.end()) {
            merged.push_back(*found->second);
        } else if (keep(entry.sidecarFilename)) {
            merged.push_back(entry);
        } else {
            // A dropped GUID is not marked as listed, so a later duplicate in earlier is asked
            // about again.
            continue;
        }
        listed.insert(entry.plexGuid);
    }
    for (const Entry& entry : current) {
        // The insert succeeds only the first time a GUID appears. For example, earlier [A,B,C] and
        // current [C',D], where keep accepts A and rejects B, give [A,C',D].
        if (listed.insert(entry.plexGuid).second) merged.push_back(*latest.at(entry.plexGuid));
    }
    return merged;
}

}  // namespace

MusicManifest MusicManifest::mergedOver(
    const MusicManifest& earlier,
    const std::function<bool(std::string_view kindFolder, const std::string& fileName)>& kept) const {
    // Copying this keeps the current run's schema version and export time.
    MusicManifest merged = *this;
    // Each kind passes its folder name to kept, so a single callback can check files in any of the
    // three folders.
    merged.artists_ = mergeManifestEntries(earlier.artists_, artists_,
                                           [&](const std::string& name) { return kept("artists", name); });
    merged.albums_ = mergeManifestEntries(earlier.albums_, albums_,
                                          [&](const std::string& name) { return kept("albums", name); });
    merged.tracks_ = mergeManifestEntries(earlier.tracks_, tracks_,
                                          [&](const std::string& name) { return kept("tracks", name); });
    // The set is rebuilt from the merged tracks so that later addTrack calls de-duplicate against
    // them.
    merged.trackGuids_.clear();
    for (const TrackEntry& track : merged.tracks_) merged.trackGuids_.insert(track.plexGuid);
    return merged;
}

// trackGuids_ is left out because it is derived from tracks_.
bool MusicManifest::operator==(const MusicManifest& other) const {
    return schemaVersion_ == other.schemaVersion_ && exportedAt_ == other.exportedAt_ && artists_ == other.artists_ &&
           albums_ == other.albums_ && tracks_ == other.tracks_;
}

std::string MusicManifest::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion_);
    json.date("exportedAt", exportedAt_);
    // Each list becomes an array of objects in stored order; decode reads the same keys back.
    nlohmann::json& artistArray = json.array("artists");
    for (const ArtistEntry& artist : artists_) {
        nlohmann::json object = nlohmann::json::object();
        SidecarJSON::Writer entry(object);
        entry.text("sidecarFilename", artist.sidecarFilename);
        entry.text("plexGuid", artist.plexGuid);
        entry.text("title", artist.title);
        artistArray.push_back(std::move(object));
    }
    nlohmann::json& albumArray = json.array("albums");
    for (const AlbumEntry& album : albums_) {
        nlohmann::json object = nlohmann::json::object();
        SidecarJSON::Writer entry(object);
        entry.text("sidecarFilename", album.sidecarFilename);
        entry.text("plexGuid", album.plexGuid);
        entry.text("title", album.title);
        entry.text("artistTitle", album.artistTitle);
        albumArray.push_back(std::move(object));
    }
    nlohmann::json& trackArray = json.array("tracks");
    for (const TrackEntry& track : tracks_) {
        nlohmann::json object = nlohmann::json::object();
        SidecarJSON::Writer entry(object);
        entry.text("sidecarFilename", track.sidecarFilename);
        entry.text("plexGuid", track.plexGuid);
        entry.text("title", track.title);
        entry.text("artistTitle", track.artistTitle);
        entry.text("albumTitle", track.albumTitle);
        // trackNumber is optional, just as decode reads it through optionalInteger.
        entry.integer("trackNumber", track.trackNumber);
        trackArray.push_back(std::move(object));
    }
    return SidecarJSON::text(document);
}

MusicManifest MusicManifest::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    // The defaults from the constructor are overwritten by the file's version and time.
    MusicManifest manifest;
    manifest.schemaVersion_ = json.text("schemaVersion");
    manifest.exportedAt_ = json.date("exportedAt");
    for (const SidecarJSON::Reader& entry : json.objects("artists")) {
        manifest.artists_.push_back({entry.text("sidecarFilename"), entry.text("plexGuid"), entry.text("title")});
    }
    for (const SidecarJSON::Reader& entry : json.objects("albums")) {
        manifest.albums_.push_back({entry.text("sidecarFilename"), entry.text("plexGuid"), entry.text("title"),
                                    entry.optionalText("artistTitle")});
    }
    for (const SidecarJSON::Reader& entry : json.objects("tracks")) {
        manifest.tracks_.push_back({entry.text("sidecarFilename"), entry.text("plexGuid"), entry.text("title"),
                                    entry.optionalText("artistTitle"), entry.optionalText("albumTitle"),
                                    entry.optionalInteger("trackNumber")});
        // trackGuids_ is filled alongside tracks_. A GUID repeated in the file stays as two
        // entries but appears once in the set.
        manifest.trackGuids_.insert(manifest.tracks_.back().plexGuid);
    }
    return manifest;
}

MusicManifest MusicManifest::read(const fs::path& file) {
    return decode(readFile(file));
}

void MusicManifest::write(const fs::path& file) const {
    writeSidecarJSON(*this, file);
}

fs::path MusicManifest::url(const std::string& rootPath, const std::optional<std::string>& serverId) {
    // The manifest sits at the top of the music folder, beside the kind folders.
    return musicKindFolderURL(rootPath, serverId, "music") / "manifest.json";
}

MusicManifest::Loaded MusicManifest::loadForUpdate(const fs::path& file) {
    // A missing file is not an error: a fresh manifest is returned and nothing is set aside.
    if (!pathExists(file)) return {MusicManifest(), std::nullopt};
    // Only filesystem and SidecarError failures are caught; any other exception leaves
    // loadForUpdate.
    try {
        return {read(file), std::nullopt};
    } catch (const fs::filesystem_error&) {
    } catch (const SidecarError&) {
    }
    // The manifest returned is empty, and the second member carries whatever
    // setUnreadableFileAside returns for the moved file.
    return {MusicManifest(), setUnreadableFileAside(file)};
}

}  // namespace korvessa
