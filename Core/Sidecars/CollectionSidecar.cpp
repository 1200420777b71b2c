/*
 * Builds a snapshot of one server collection, converts it to JSON text and back, and places it in
 * the "collections" folder under a name taken from its title. The constructor takes the library
 * key from the caller rather than from the collection, and it reduces the server's smart marker to
 * a bool. encoded and decode list the same keys in matching order, so the two must change
 * together. fileURL and isSidecarFileName both use kFileSuffix, so files that are claimed are also
 * recognised when the folder is scanned.
 */
#include "Sidecars/CollectionSidecar.h"

#include "Foundation/Files.h"
#include "PlexAPI/PlexCollection.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarPaths.h"
#include "Sidecars/SidecarValues.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

namespace korvessa {

namespace fs = std::filesystem;

// isSmart is true only when `smart` is present and its value is exactly 1. An absent value, 0 or 2
// all give false.
CollectionSidecar::CollectionSidecar(const PlexAPI::PlexCollection& collection, const std::string& sectionKey)
    : plexRatingKey(collection.ratingKey),
      plexGuid(collection.guid),
      libraryKey(sectionKey),
      title(collection.title),
      titleSort(collection.titleSort),
      summary(collection.summary),
      contentRating(collection.contentRating),
      subtype(collection.subtype),
      isSmart(collection.smart && collection.smart->value == 1),
      childCount(collection.childCount),
      minYear(collection.minYear),
      maxYear(collection.maxYear),
      labels(collection.labelNames()),
      advancedSettings(SidecarValues::advancedSettings(collection.preferenceValues())),
      lockedFields(SidecarValues::lockedFields(collection.lockedFieldNames())) {}

CollectionSidecar CollectionSidecar::withRatingKey(const std::string& ratingKey,
                                                   const std::optional<std::string>& newLibraryKey) const {
    // The whole sidecar is copied. Unlike the artist version, the GUID never changes here; only
    // the rating key and optionally the library key change.
    CollectionSidecar copy = *this;
    copy.plexRatingKey = ratingKey;
    // libraryKey is a plain string, so the optional is unwrapped. Passing nullopt keeps the old
    // key, and "7" replaces it.
    if (newLibraryKey) copy.libraryKey = *newLibraryKey;
    return copy;
}

std::string CollectionSidecar::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    json.text("plexRatingKey", plexRatingKey);
    json.text("plexGuid", plexGuid);
    json.text("libraryKey", libraryKey);
    json.text("title", title);
    json.text("titleSort", titleSort);
    json.text("summary", summary);
    json.text("contentRating", contentRating);
    json.text("subtype", subtype);
    // isSmart is a plain bool rather than an optional, so it goes through flag on both write and
    // read.
    json.flag("isSmart", isSmart);
    json.integer("childCount", childCount);
    // Years are kept as the server's text, so they use text rather than integer, and no number
    // conversion can alter them.
    json.text("minYear", minYear);
    json.text("maxYear", maxYear);
    json.texts("labels", labels);
    json.textMap("advancedSettings", advancedSettings);
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

CollectionSidecar CollectionSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    // Defaults such as exportedAt = now are overwritten by the file's values below.
    CollectionSidecar sidecar;
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.plexRatingKey = json.text("plexRatingKey");
    sidecar.plexGuid = json.optionalText("plexGuid");
    // libraryKey is read with the plain reader, matching its non-optional member, whereas plexGuid
    // may be absent.
    sidecar.libraryKey = json.text("libraryKey");
    sidecar.title = json.text("title");
    sidecar.titleSort = json.optionalText("titleSort");
    sidecar.summary = json.optionalText("summary");
    sidecar.contentRating = json.optionalText("contentRating");
    sidecar.subtype = json.optionalText("subtype");
    sidecar.isSmart = json.flag("isSmart");
    sidecar.childCount = json.optionalInteger("childCount");
    sidecar.minYear = json.optionalText("minYear");
    sidecar.maxYear = json.optionalText("maxYear");
    // labels is a plain vector, so texts is used, while lockedFields below keeps absent and empty
    // apart through optionalTexts.
    sidecar.labels = json.texts("labels");
    sidecar.advancedSettings = json.optionalTextMap("advancedSettings");
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

CollectionSidecar CollectionSidecar::read(const fs::path& file) {
    return decode(readFile(file));
}

void CollectionSidecar::write(const fs::path& file) const {
    writeSidecarJSON(*this, file);
}

fs::path CollectionSidecar::folderURL(const std::string& rootPath, const std::optional<std::string>& serverId) {
    // The collections folder sits directly inside the library root's sidecar folder.
    return SidecarPaths::sidecarFolder(rootPath, serverId) / "collections";
}

fs::path CollectionSidecar::fileURL(const fs::path& folder, const std::string& title, const std::string& ratingKey) {
    // The rating key is passed so that a name clash can be resolved per collection; the same
    // suffix is checked by isSidecarFileName.
    return SidecarPaths::claimTitledFile(folder, title, kFileSuffix, ratingKey);
}

bool CollectionSidecar::isSidecarFileName(std::string_view name) {
    // This is a suffix test only. "Horror.collection.json" matches, "Horror.json" does not, and a
    // bare ".collection.json" also matches.
    return name.ends_with(kFileSuffix);
}

}  // namespace korvessa
