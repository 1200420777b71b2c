/*
 * Builds a snapshot of one TV episode from the server's episode record, converts it to JSON text
 * and back, and finds its file beside the episode's media. The constructor takes show and season
 * data from the episode's grandparent and parent fields and gets name lists and media paths from
 * the episode's helpers. encoded and decode mirror each other key by key. Unlike the artist and
 * collection snapshots there is no withRatingKey, and the file location comes from the shared
 * Sidecar rule rather than from a folder of its own.
 */
#include "Sidecars/EpisodeSidecar.h"

#include "Foundation/Files.h"
#include "PlexAPI/PlexEpisode.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarValues.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

namespace korvessa {

// seasonNumber comes from parentIndex and episodeNumber from index. mediaFiles holds every path
// the episode reports, in the order filePaths returns them.
EpisodeSidecar::EpisodeSidecar(const PlexAPI::PlexEpisode& episode)
    : plexRatingKey(episode.ratingKey),
      showRatingKey(episode.grandparentRatingKey),
      seasonRatingKey(episode.parentRatingKey),
      type(episode.type),
      title(episode.title),
      showTitle(episode.grandparentTitle),
      seasonTitle(episode.parentTitle),
      seasonNumber(episode.parentIndex),
      episodeNumber(episode.index),
      summary(episode.summary),
      contentRating(episode.contentRating),
      originallyAvailableAt(episode.originallyAvailableAt),
      duration(episode.duration),
      directors(episode.directorNames()),
      writers(episode.writerNames()),
      mediaFiles(episode.filePaths()),
      lockedFields(SidecarValues::lockedFields(episode.lockedFieldNames())) {}

// Keys are written in member order, and decode reads the same names, so the two lists must stay in
// step.
std::string EpisodeSidecar::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    json.text("plexRatingKey", plexRatingKey);
    json.text("showRatingKey", showRatingKey);
    json.text("seasonRatingKey", seasonRatingKey);
    json.text("type", type);
    json.text("title", title);
    json.text("showTitle", showTitle);
    json.text("seasonTitle", seasonTitle);
    json.integer("seasonNumber", seasonNumber);
    json.integer("episodeNumber", episodeNumber);
    json.text("summary", summary);
    json.text("contentRating", contentRating);
    // The air date is kept as the server's text and written with text, unlike exportedAt, which
    // goes through date.
    json.text("originallyAvailableAt", originallyAvailableAt);
    // duration is stored as the raw integer from the episode, with no unit conversion.
    json.integer("duration", duration);
    json.texts("directors", directors);
    json.texts("writers", writers);
    json.texts("mediaFiles", mediaFiles);
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

EpisodeSidecar EpisodeSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    // The default constructor's exportedAt and schemaVersion are replaced by the file's values
    // below.
    EpisodeSidecar sidecar;
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.plexRatingKey = json.text("plexRatingKey");
    // Show and season keys and titles are optional because the episode's parent fields may be
    // absent.
    sidecar.showRatingKey = json.optionalText("showRatingKey");
    sidecar.seasonRatingKey = json.optionalText("seasonRatingKey");
    sidecar.type = json.text("type");
    sidecar.title = json.text("title");
    sidecar.showTitle = json.optionalText("showTitle");
    sidecar.seasonTitle = json.optionalText("seasonTitle");
    sidecar.seasonNumber = json.optionalInteger("seasonNumber");
    sidecar.episodeNumber = json.optionalInteger("episodeNumber");
    sidecar.summary = json.optionalText("summary");
    sidecar.contentRating = json.optionalText("contentRating");
    sidecar.originallyAvailableAt = json.optionalText("originallyAvailableAt");
    sidecar.duration = json.optionalInteger("duration");
    // directors, writers and mediaFiles are plain vectors, so they use texts. Only lockedFields
    // keeps absent and empty apart.
    sidecar.directors = json.texts("directors");
    sidecar.writers = json.texts("writers");
    sidecar.mediaFiles = json.texts("mediaFiles");
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

EpisodeSidecar EpisodeSidecar::read(const std::filesystem::path& file) {
    // read decodes the full file text; errors from decode propagate to the caller.
    return decode(readFile(file));
}

void EpisodeSidecar::write(const std::filesystem::path& file) const {
    writeSidecarJSON(*this, file);
}

std::string EpisodeSidecar::sidecarPath(const std::string& mediaFile, const std::optional<std::string>& serverId) {
    // Delegating keeps episode and movie sidecars at the same place relative to their media, so a
    // change to Sidecar::sidecarPath moves both.
    return Sidecar::sidecarPath(mediaFile, serverId);
}

}  // namespace korvessa
