/*
 * Turns a server's detailed artist item into a flat snapshot, converts that snapshot to JSON text
 * and back, and works out where its file goes. The constructor copies scalar fields, turns tag
 * lists into name lists through the item's helpers, and passes preferences and locked field names
 * through SidecarValues. encoded and decode use the same keys in the same order, so a key renamed
 * in one must be renamed in the other. read and write pair decode with the file helpers. The path
 * helpers give either the central "music/artists" folder with a GUID-based name, or the older
 * folder beside the artist's media.
 */
#include "Sidecars/ArtistSidecar.h"

#include "Foundation/Files.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "Sidecars/MusicSnapshotFolder.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarValues.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

namespace korvessa {

// childCount is stored as albumCount and leafCount as trackCount. Only the GUID and rating key can
// later change, through withRatingKey.
ArtistSidecar::ArtistSidecar(const PlexAPI::PlexDetailedItem& item)
    : plexRatingKey(item.ratingKey),
      plexGuid(item.guid),
      type(item.type),
      title(item.title),
      sortTitle(item.sortTitle),
      summary(item.summary),
      userRating(item.userRating),
      genres(item.genreNames()),
      styles(item.styleNames()),
      moods(item.moodNames()),
      country(item.countryNames()),
      collections(item.collectionNames()),
      similarArtists(item.similarNames()),
      labels(item.labelNames()),
      albumCount(item.childCount),
      trackCount(item.leafCount),
      advancedSettings(SidecarValues::advancedSettings(item.preferenceValues())),
      lockedFields(SidecarValues::lockedFields(item.lockedFieldNames())) {}

ArtistSidecar ArtistSidecar::withRatingKey(const std::string& ratingKey,
                                           const std::optional<std::string>& newGuid) const {
    // The sidecar is copied whole, so the original is untouched and every field except the key and
    // possibly the GUID carries over.
    ArtistSidecar copy = *this;
    copy.plexRatingKey = ratingKey;
    // An empty newGuid keeps the old GUID; any engaged value replaces it, including an empty
    // string. For example, ("42", nullopt) changes only plexRatingKey to "42".
    if (newGuid) copy.plexGuid = newGuid;
    return copy;
}

std::string ArtistSidecar::encoded() const {
    // The document starts as an empty object, and the Writer adds keys in this order, which is the
    // order of the struct's members.
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    // exportedAt is whatever the sidecar holds; a freshly built one carries the time it was
    // constructed.
    json.date("exportedAt", exportedAt);
    json.text("plexRatingKey", plexRatingKey);
    json.text("plexGuid", plexGuid);
    json.text("type", type);
    json.text("title", title);
    json.text("sortTitle", sortTitle);
    json.text("summary", summary);
    json.number("userRating", userRating);
    json.texts("genres", genres);
    json.texts("styles", styles);
    json.texts("moods", moods);
    json.texts("country", country);
    json.texts("collections", collections);
    json.texts("similarArtists", similarArtists);
    json.texts("labels", labels);
    json.integer("albumCount", albumCount);
    json.integer("trackCount", trackCount);
    // advancedSettings and lockedFields are optional wrappers, so a sidecar built from an item and
    // one decoded from a file can differ in whether these are present.
    json.textMap("advancedSettings", advancedSettings);
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

ArtistSidecar ArtistSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    // The default constructor sets exportedAt to now and schemaVersion to the current version.
    // Every member is overwritten below, so the file's values win.
    ArtistSidecar sidecar;
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.plexRatingKey = json.text("plexRatingKey");
    // Fields read with optional* readers are the std::optional members; the plain readers fill
    // members that are not optional in the struct.
    sidecar.plexGuid = json.optionalText("plexGuid");
    sidecar.type = json.text("type");
    sidecar.title = json.text("title");
    sidecar.sortTitle = json.optionalText("sortTitle");
    sidecar.summary = json.optionalText("summary");
    sidecar.userRating = json.optionalNumber("userRating");
    sidecar.genres = json.texts("genres");
    sidecar.styles = json.texts("styles");
    sidecar.moods = json.texts("moods");
    sidecar.country = json.texts("country");
    sidecar.collections = json.texts("collections");
    sidecar.similarArtists = json.texts("similarArtists");
    sidecar.labels = json.texts("labels");
    sidecar.albumCount = json.optionalInteger("albumCount");
    sidecar.trackCount = json.optionalInteger("trackCount");
    sidecar.advancedSettings = json.optionalTextMap("advancedSettings");
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

ArtistSidecar ArtistSidecar::read(const std::filesystem::path& file) {
    // The whole file text is decoded at once, so any error from decode surfaces from read.
    return decode(readFile(file));
}

void ArtistSidecar::write(const std::filesystem::path& file) const {
    writeSidecarJSON(*this, file);
}

std::filesystem::path ArtistSidecar::folderURL(const std::string& rootPath,
                                               const std::optional<std::string>& serverId) {
    // Artist snapshots share the music root with other kinds and differ only by this kind folder.
    return musicKindFolderURL(rootPath, serverId, "music/artists");
}

std::optional<std::string> ArtistSidecar::centralFileName() const {
    // MusicManifest::addArtist relies on this empty result to leave GUID-less artists out of the
    // manifest.
    if (!plexGuid) return std::nullopt;
    return musicCentralFileName(*plexGuid, "artist");
}

std::string ArtistSidecar::sidecarURL(const std::string& basePath, const std::string& artistTitle,
                                      const std::optional<std::string>& serverId) {
    // The fixed file name is appended as text with "/" rather than joined as a filesystem path,
    // and the third argument is left empty.
    return musicFolderSideSidecarFolder(basePath, artistTitle, std::nullopt, serverId) + "/artist.korvesa.json";
}

}  // namespace korvessa
