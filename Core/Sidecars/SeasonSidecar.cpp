/*
 * Turns one season's snapshot into a JSON object and back, and names the file that holds it.
 * encoded writes each member under a fixed key through SidecarJSON::Writer, and decode reads the
 * same keys back through SidecarJSON::Reader. schemaVersion, exportedAt, plexRatingKey, type and
 * title are read as required keys, and the rest as optional ones. fileName and sidecarPath place
 * the file inside the show folder's sidecar folder.
 */
#include "Sidecars/SeasonSidecar.h"

#include "Foundation/Files.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace korvessa {

// The keys written here must stay the same as the keys decode reads, or a file will not read back
// into an equal snapshot. schemaVersion is written from the member and not from kSchemaVersion, so
// a decoded sidecar encodes again under its own version.
std::string SeasonSidecar::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    json.text("plexRatingKey", plexRatingKey);
    json.text("showRatingKey", showRatingKey);
    json.text("type", type);
    json.text("title", title);
    json.integer("seasonNumber", seasonNumber);
    json.text("summary", summary);
    json.integer("episodeCount", episodeCount);
    json.textMap("advancedSettings", advancedSettings);
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

SeasonSidecar SeasonSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    SeasonSidecar sidecar;
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.plexRatingKey = json.text("plexRatingKey");
    // showRatingKey is a std::string on the way out but optional on the way in, so a file without
    // it still decodes.
    sidecar.showRatingKey = json.optionalText("showRatingKey");
    sidecar.type = json.text("type");
    sidecar.title = json.text("title");
    sidecar.seasonNumber = json.optionalInteger("seasonNumber");
    sidecar.summary = json.optionalText("summary");
    sidecar.episodeCount = json.optionalInteger("episodeCount");
    sidecar.advancedSettings = json.optionalTextMap("advancedSettings");
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

SeasonSidecar SeasonSidecar::read(const std::filesystem::path& file) {
    return decode(readFile(file));
}

void SeasonSidecar::write(const std::filesystem::path& file) const {
    writeSidecarJSON(*this, file);
}

// The number is padded to two digits but never cut. 3 gives "season-03.korvesa.json", 12 gives
// "season-12.korvesa.json", and 123 gives "season-123.korvesa.json". -1 is already two characters
// wide, so it gives "season--1.korvesa.json".
std::string SeasonSidecar::fileName(int64_t seasonNumber) {
    char number[24];
    // The cast is needed because %lld expects long long, and int64_t need not be that type. 24
    // bytes hold the longest long long text and its terminator.
    std::snprintf(number, sizeof number, "%02lld", static_cast<long long>(seasonNumber));
    return "season-" + std::string(number) + ".korvesa.json";
}

std::string SeasonSidecar::sidecarPath(const std::string& showFolder, int64_t seasonNumber,
                                       const std::optional<std::string>& serverId) {
    // The folder comes from Sidecar::sidecarFolderPath, so its checks and throws apply here too.
    // Season 1 without a server identifier ends in "/.korvesa/season-01.korvesa.json".
    return Sidecar::sidecarFolderPath(showFolder, serverId) + "/" + fileName(seasonNumber);
}

}  // namespace korvessa
