/*
 * Builds, encodes and decodes the JSON snapshot of one music album. The constructor copies a Plex
 * detailed item plus the artist it is exported under. encoded writes every field through
 * SidecarJSON::Writer into one object, and decode reads them back through SidecarJSON::Reader,
 * with the plain readers for required fields and the optional ones for the rest. read and write
 * move that text to and from a file. The path helpers place it either in a central folder named by
 * GUID or beside the album's media.
 */
#include "Sidecars/AlbumSidecar.h"

#include "Foundation/Files.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "Sidecars/MusicSnapshotFolder.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarValues.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

namespace korvessa {

// schemaVersion and exportedAt are not set here, so they keep their member defaults: the current
// schema version and the moment of construction.
AlbumSidecar::AlbumSidecar(const PlexAPI::PlexDetailedItem& item, const std::optional<std::string>& artistKey,
                           const std::optional<std::string>& artistTitle)
    : plexRatingKey(item.ratingKey),
      plexGuid(item.guid),
      artistRatingKey(artistKey),
      type(item.type),
      title(item.title),
      artist(artistTitle),
      sortTitle(item.sortTitle),
      year(item.year),
      summary(item.summary),
      userRating(item.userRating),
      genres(item.genreNames()),
      styles(item.styleNames()),
      moods(item.moodNames()),
      collections(item.collectionNames()),
      labels(item.labelNames()),
      trackCount(item.leafCount),
      advancedSettings(SidecarValues::advancedSettings(item.preferenceValues())),
      lockedFields(SidecarValues::lockedFields(item.lockedFieldNames())) {}

// Keys are written in the same order decode reads them; schemaVersion is whatever the object
// holds.
std::string AlbumSidecar::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    json.text("plexRatingKey", plexRatingKey);
    json.text("plexGuid", plexGuid);
    json.text("artistRatingKey", artistRatingKey);
    json.text("type", type);
    json.text("title", title);
    json.text("artist", artist);
    json.text("sortTitle", sortTitle);
    json.integer("year", year);
    json.text("summary", summary);
    json.number("userRating", userRating);
    json.texts("genres", genres);
    json.texts("styles", styles);
    json.texts("moods", moods);
    json.texts("collections", collections);
    json.texts("labels", labels);
    json.integer("trackCount", trackCount);
    json.textMap("advancedSettings", advancedSettings);
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

AlbumSidecar AlbumSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    // schemaVersion, exportedAt, plexRatingKey, type and title go through the non-optional
    // readers; the version is kept as read, not reset to kSchemaVersion.
    AlbumSidecar sidecar;
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.plexRatingKey = json.text("plexRatingKey");
    sidecar.plexGuid = json.optionalText("plexGuid");
    sidecar.artistRatingKey = json.optionalText("artistRatingKey");
    sidecar.type = json.text("type");
    sidecar.title = json.text("title");
    sidecar.artist = json.optionalText("artist");
    sidecar.sortTitle = json.optionalText("sortTitle");
    sidecar.year = json.optionalInteger("year");
    sidecar.summary = json.optionalText("summary");
    sidecar.userRating = json.optionalNumber("userRating");
    sidecar.genres = json.texts("genres");
    sidecar.styles = json.texts("styles");
    sidecar.moods = json.texts("moods");
    sidecar.collections = json.texts("collections");
    sidecar.labels = json.texts("labels");
    sidecar.trackCount = json.optionalInteger("trackCount");
    sidecar.advancedSettings = json.optionalTextMap("advancedSettings");
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

AlbumSidecar AlbumSidecar::read(const std::filesystem::path& file) {
    return decode(readFile(file));
}

void AlbumSidecar::write(const std::filesystem::path& file) const {
    writeSidecarJSON(*this, file);
}

std::filesystem::path AlbumSidecar::folderURL(const std::string& rootPath, const std::optional<std::string>& serverId) {
    // Album snapshots share the music folder layout under the "music/albums" kind.
    return musicKindFolderURL(rootPath, serverId, "music/albums");
}

std::optional<std::string> AlbumSidecar::centralFileName() const {
    if (!plexGuid) return std::nullopt;
    return musicCentralFileName(*plexGuid, "album");
}

std::string AlbumSidecar::sidecarURL(const std::string& basePath, const std::string& artistTitle,
                                     const std::string& albumTitle, const std::optional<std::string>& serverId) {
    // Appends the fixed file name to the folder path with a plain "/".
    return musicFolderSideSidecarFolder(basePath, artistTitle, albumTitle, serverId) + "/album.korvesa.json";
}

}  // namespace korvessa
