/*
 * Builds a track's sidecar from the server's PlexTrack, converts it to and from the shared sidecar
 * JSON form, and names its files. The constructor copies the server's values. encoded writes them
 * through SidecarJSON::Writer, and decode reads them back strictly through SidecarJSON::Reader;
 * read and write join these to the file functions. withRatingKey gives a copy pointed at new keys,
 * while folderURL, centralFileName and sidecarURL supply the folder and the two names a track
 * sidecar can have.
 */
#include "Sidecars/TrackSidecar.h"

#include "Foundation/Files.h"
#include "PlexAPI/PlexTrack.h"
#include "Sidecars/MusicSnapshotFolder.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarPaths.h"
#include "Sidecars/SidecarValues.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace korvessa {

// schemaVersion, exportedAt and year are not set from the track here. lockedFields always gets a
// list, possibly empty, so a fresh sidecar writes the key.
TrackSidecar::TrackSidecar(const PlexAPI::PlexTrack& track)
    : plexRatingKey(track.ratingKey),
      plexGuid(track.guid),
      albumRatingKey(track.parentRatingKey),
      artistRatingKey(track.grandparentRatingKey),
      type(track.type),
      title(track.title),
      album(track.parentTitle),
      artist(track.grandparentTitle),
      trackNumber(track.index),
      duration(track.duration),
      userRating(track.userRating),
      moods(track.moodNames()),
      genres(track.genreNames()),
      collections(track.collectionNames()),
      mediaFiles(track.filePaths()),
      lockedFields(SidecarValues::lockedFields(track.lockedFieldNames())) {}

TrackSidecar TrackSidecar::withRatingKey(const std::string& ratingKey, const std::optional<std::string>& newAlbumKey,
                                         const std::optional<std::string>& newArtistKey,
                                         const std::optional<std::string>& newGuid) const {
    TrackSidecar copy = *this;
    copy.plexRatingKey = ratingKey;
    // Each key is replaced only when one is given; an absent argument keeps the old value, so this
    // cannot clear a key.
    if (newAlbumKey) copy.albumRatingKey = newAlbumKey;
    if (newArtistKey) copy.artistRatingKey = newArtistKey;
    if (newGuid) copy.plexGuid = newGuid;
    return copy;
}

std::string TrackSidecar::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    // The call order does not shape the file, since SidecarJSON::text sorts keys. Absent optionals
    // are left out, and the four plain lists are always written.
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    json.text("plexRatingKey", plexRatingKey);
    json.text("plexGuid", plexGuid);
    json.text("albumRatingKey", albumRatingKey);
    json.text("artistRatingKey", artistRatingKey);
    json.text("type", type);
    json.text("title", title);
    json.text("album", album);
    json.text("artist", artist);
    json.integer("trackNumber", trackNumber);
    json.integer("year", year);
    json.integer("duration", duration);
    json.number("userRating", userRating);
    json.texts("moods", moods);
    json.texts("genres", genres);
    json.texts("collections", collections);
    json.texts("mediaFiles", mediaFiles);
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

TrackSidecar TrackSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    TrackSidecar sidecar;
    // schemaVersion, exportedAt, plexRatingKey, type, title and the four plain lists are required;
    // a missing one throws SidecarError (malformed).
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.plexRatingKey = json.text("plexRatingKey");
    sidecar.plexGuid = json.optionalText("plexGuid");
    sidecar.albumRatingKey = json.optionalText("albumRatingKey");
    sidecar.artistRatingKey = json.optionalText("artistRatingKey");
    sidecar.type = json.text("type");
    sidecar.title = json.text("title");
    sidecar.album = json.optionalText("album");
    sidecar.artist = json.optionalText("artist");
    sidecar.trackNumber = json.optionalInteger("trackNumber");
    sidecar.year = json.optionalInteger("year");
    sidecar.duration = json.optionalInteger("duration");
    sidecar.userRating = json.optionalNumber("userRating");
    sidecar.moods = json.texts("moods");
    sidecar.genres = json.texts("genres");
    sidecar.collections = json.texts("collections");
    sidecar.mediaFiles = json.texts("mediaFiles");
    // Optional so that files without the list still decode; metadataUpdate then gives their update
    // no lock set.
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

TrackSidecar TrackSidecar::read(const std::filesystem::path& file) {
    return decode(readFile(file));
}

void TrackSidecar::write(const std::filesystem::path& file) const {
    writeSidecarJSON(*this, file);
}

std::filesystem::path TrackSidecar::folderURL(const std::string& rootPath, const std::optional<std::string>& serverId) {
    return musicKindFolderURL(rootPath, serverId, "music/tracks");
}

std::optional<std::string> TrackSidecar::centralFileName() const {
    if (!plexGuid) return std::nullopt;
    return musicCentralFileName(*plexGuid, "track");
}

std::string TrackSidecar::sidecarURL(const std::optional<int64_t>& trackNumber, const std::string& title) {
    std::string name;
    if (trackNumber) {
        char number[24];
        // At least two digits: 3 gives "03 - " and 123 gives "123 - ". The buffer fits any 64-bit
        // value with its sign.
        std::snprintf(number, sizeof number, "%02lld", static_cast<long long>(*trackNumber));
        name = std::string(number) + " - ";
    }
    name += Sidecar::sanitizeFileName(title) + ".korvesa.json";
    // The finished name must still be one plain name, or UnsafeNameError is thrown. Track 7 titled
    // "Intro" yields "07 - Intro.korvesa.json" if sanitizing leaves the title unchanged.
    return SidecarPaths::checkedFileName(name);
}

}  // namespace korvessa
