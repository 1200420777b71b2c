/*
 * Builds the snapshot of a whole TV show from the server's details of it and converts it to JSON
 * text and back. The constructor copies the item's single values and name lists. Advanced settings
 * and locked fields pass through the SidecarValues helpers, and role entries become cast members.
 * encoded and decode use the same keys in the same order, and the cast is an array of objects with
 * an actor and a role. withRatingKey lets a snapshot follow an item whose rating key has changed,
 * and read and write move it between a file and memory.
 */
#include "Sidecars/ShowSidecar.h"

#include "Foundation/Files.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarValues.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

namespace korvessa {

// The members keep the item's optional values as they are, so a value the server left out stays
// absent in the snapshot and in the file.
ShowSidecar::ShowSidecar(const PlexAPI::PlexDetailedItem& item)
    : plexRatingKey(item.ratingKey),
      plexGuid(item.guid),
      type(item.type),
      title(item.title),
      originalTitle(item.originalTitle),
      sortTitle(item.sortTitle),
      editionTitle(item.editionTitle),
      year(item.year),
      summary(item.summary),
      tagline(item.tagline),
      contentRating(item.contentRating),
      studio(item.studio),
      originallyAvailableAt(item.originallyAvailableAt),
      rating(item.rating),
      audienceRating(item.audienceRating),
      userRating(item.userRating),
      seasonCount(item.childCount),
      episodeCount(item.leafCount),
      genres(item.genreNames()),
      collections(item.collectionNames()),
      labels(item.labelNames()),
      advancedSettings(SidecarValues::advancedSettings(item.preferenceValues())),
      lockedFields(SidecarValues::lockedFields(item.lockedFieldNames())) {
    // The cast is filled in the body because each role entry is turned into a CastMember, keeping
    // the name and role in the server's order.
    for (const auto& entry : item.roleEntries()) cast.push_back({entry.name, entry.role});
}

// Only the key changes. exportedAt and every other member are copied, so the copy still records
// when the snapshot was first taken.
ShowSidecar ShowSidecar::withRatingKey(const std::string& ratingKey) const {
    ShowSidecar copy = *this;
    copy.plexRatingKey = ratingKey;
    return copy;
}

// The key order here fixes the order in the file. It must keep the same key names as decode,
// including "seasonCount" and "episodeCount", which come from the item's child and leaf counts.
std::string ShowSidecar::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    json.text("plexRatingKey", plexRatingKey);
    json.text("plexGuid", plexGuid);
    json.text("type", type);
    json.text("title", title);
    json.text("originalTitle", originalTitle);
    json.text("sortTitle", sortTitle);
    json.text("editionTitle", editionTitle);
    json.integer("year", year);
    json.text("summary", summary);
    json.text("tagline", tagline);
    json.text("contentRating", contentRating);
    json.text("studio", studio);
    json.text("originallyAvailableAt", originallyAvailableAt);
    json.number("rating", rating);
    json.number("audienceRating", audienceRating);
    json.number("userRating", userRating);
    json.integer("seasonCount", seasonCount);
    json.integer("episodeCount", episodeCount);
    json.texts("genres", genres);
    json.texts("collections", collections);
    json.texts("labels", labels);
    // castArray refers to the array inside document, so objects pushed into it become part of the
    // output. Members are written in vector order.
    nlohmann::json& castArray = json.array("cast");
    for (const CastMember& member : cast) {
        // Each member is written through its own Writer on a new object, then moved into the array
        // to avoid a copy.
        nlohmann::json object = nlohmann::json::object();
        SidecarJSON::Writer entry(object);
        entry.text("actor", member.actor);
        entry.text("role", member.role);
        castArray.push_back(std::move(object));
    }
    json.textMap("advancedSettings", advancedSettings);
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

// Keys that are plain strings in the struct are read with text, and optional members are read with
// the optional readers. The name lists use texts because their members are not optional.
ShowSidecar ShowSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    ShowSidecar sidecar;
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.plexRatingKey = json.text("plexRatingKey");
    sidecar.plexGuid = json.optionalText("plexGuid");
    sidecar.type = json.text("type");
    sidecar.title = json.text("title");
    sidecar.originalTitle = json.optionalText("originalTitle");
    sidecar.sortTitle = json.optionalText("sortTitle");
    sidecar.editionTitle = json.optionalText("editionTitle");
    sidecar.year = json.optionalInteger("year");
    sidecar.summary = json.optionalText("summary");
    sidecar.tagline = json.optionalText("tagline");
    sidecar.contentRating = json.optionalText("contentRating");
    sidecar.studio = json.optionalText("studio");
    sidecar.originallyAvailableAt = json.optionalText("originallyAvailableAt");
    sidecar.rating = json.optionalNumber("rating");
    sidecar.audienceRating = json.optionalNumber("audienceRating");
    sidecar.userRating = json.optionalNumber("userRating");
    sidecar.seasonCount = json.optionalInteger("seasonCount");
    sidecar.episodeCount = json.optionalInteger("episodeCount");
    sidecar.genres = json.texts("genres");
    sidecar.collections = json.texts("collections");
    sidecar.labels = json.texts("labels");
    // In each cast object the actor is read as required and the role as optional, so the role may
    // be absent without an error.
    for (const SidecarJSON::Reader& entry : json.objects("cast")) {
        sidecar.cast.push_back({entry.text("actor"), entry.optionalText("role")});
    }
    sidecar.advancedSettings = json.optionalTextMap("advancedSettings");
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

ShowSidecar ShowSidecar::read(const std::filesystem::path& file) {
    return decode(readFile(file));
}

// The write goes through the same writeSidecarJSON that the movie and season sidecars use.
void ShowSidecar::write(const std::filesystem::path& file) const {
    writeSidecarJSON(*this, file);
}

}  // namespace korvessa
