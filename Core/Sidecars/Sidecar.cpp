/*
 * Holds a movie's snapshot, with its JSON form matching the show sidecar's and adding directors,
 * writers, countries and media files. It also carries the path rules that the other sidecars use.
 * sidecarFolderPath joins strings with "/" under ".korvesa", with a per-server subfolder when an
 * identifier is given. sidecarPath builds on it to name the file for a media file, and
 * soleSidecarPath lists that folder to find a single sidecar without knowing its name.
 * sanitizeFileName cleans a title for use in a file name. The path functions work on plain
 * strings, and the server identifier must pass requirePlainName before it is joined.
 */
#include "Sidecars/Sidecar.h"

#include "Foundation/Files.h"
#include "Foundation/PlainName.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarPaths.h"
#include "Sidecars/SidecarValues.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

namespace korvessa {

namespace fs = std::filesystem;

// mediaFiles is taken from item.filePaths(), and the other name lists come from the item's
// helpers, each list in the item's own order.
Sidecar::Sidecar(const PlexAPI::PlexDetailedItem& item)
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
      genres(item.genreNames()),
      directors(item.directorNames()),
      writers(item.writerNames()),
      countries(item.countryNames()),
      collections(item.collectionNames()),
      labels(item.labelNames()),
      mediaFiles(item.filePaths()),
      advancedSettings(SidecarValues::advancedSettings(item.preferenceValues())),
      lockedFields(SidecarValues::lockedFields(item.lockedFieldNames())) {
    // Role entries become cast members in order, as in the show sidecar.
    for (const auto& entry : item.roleEntries()) cast.push_back({entry.name, entry.role});
}

Sidecar Sidecar::withRatingKey(const std::string& ratingKey) const {
    Sidecar copy = *this;
    copy.plexRatingKey = ratingKey;
    return copy;
}

// The keys and order must match decode exactly. mediaFiles is written after the cast, so changing
// this order changes the layout of every new file.
std::string Sidecar::encoded() const {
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
    json.texts("genres", genres);
    json.texts("directors", directors);
    json.texts("writers", writers);
    json.texts("countries", countries);
    json.texts("collections", collections);
    json.texts("labels", labels);
    // The cast array lives inside document. Each member gets a fresh object and Writer, and the
    // object is moved into the array.
    nlohmann::json& castArray = json.array("cast");
    for (const CastMember& member : cast) {
        nlohmann::json object = nlohmann::json::object();
        SidecarJSON::Writer entry(object);
        entry.text("actor", member.actor);
        entry.text("role", member.role);
        castArray.push_back(std::move(object));
    }
    json.texts("mediaFiles", mediaFiles);
    json.textMap("advancedSettings", advancedSettings);
    json.texts("lockedFields", lockedFields);
    return SidecarJSON::text(document);
}

// Required keys use text, and optional members use the optional readers. The name lists and
// mediaFiles use texts, matching their non-optional vectors.
Sidecar Sidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    Sidecar sidecar;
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
    sidecar.genres = json.texts("genres");
    sidecar.directors = json.texts("directors");
    sidecar.writers = json.texts("writers");
    sidecar.countries = json.texts("countries");
    sidecar.collections = json.texts("collections");
    sidecar.labels = json.texts("labels");
    // actor is required in each cast object, and role may be missing.
    for (const SidecarJSON::Reader& entry : json.objects("cast")) {
        sidecar.cast.push_back({entry.text("actor"), entry.optionalText("role")});
    }
    sidecar.mediaFiles = json.texts("mediaFiles");
    sidecar.advancedSettings = json.optionalTextMap("advancedSettings");
    sidecar.lockedFields = json.optionalTexts("lockedFields");
    return sidecar;
}

Sidecar Sidecar::read(const fs::path& file) {
    return decode(readFile(file));
}

void Sidecar::write(const fs::path& file) const {
    writeSidecarJSON(*this, file);
}

// With serverId "srv1", the result is the checked directory + "/.korvesa/srv1/korvesa". Without an
// identifier it stops at "/.korvesa".
std::string Sidecar::sidecarFolderPath(const std::string& directory, const std::optional<std::string>& serverId) {
    // Plain joining, as older versions did, so that existing files are found again.
    std::string folder = SidecarPaths::checkedFolder(directory) + "/.korvesa";
    // The identifier is checked before it is joined, so it adds exactly two path parts below
    // ".korvesa".
    if (serverId) folder += "/" + requirePlainName(*serverId, "server identifier") + "/korvesa";
    return folder;
}

// The media path is checked first. A path of "/m/Heat/Heat.part1.mkv" gives the parent "/m/Heat"
// and the stem "Heat.part1", because stem strips only the last extension. That yields
// "Heat.part1.korvesa.json" in the sidecar folder of "/m/Heat".
std::string Sidecar::sidecarPath(const std::string& mediaFile, const std::optional<std::string>& serverId) {
    const fs::path file(SidecarPaths::checkedFolder(mediaFile));
    // A bare file name has no parent path, so "." is used and the sidecar folder is found relative
    // to the current directory.
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    return sidecarFolderPath(folder, serverId) + "/" + file.stem().string() + ".korvesa.json";
}

// This runs the same folder rules as sidecarPath, but turns any exception from the checks into an
// absent result instead of throwing.
std::optional<std::string> Sidecar::soleSidecarPath(const std::string& mediaFile, const std::string& serverId) {
    std::string folder;
    try {
        const fs::path file(SidecarPaths::checkedFolder(mediaFile));
        folder = sidecarFolderPath(file.has_parent_path() ? file.parent_path().string() : ".", serverId);
    } catch (const std::exception&) {
        return std::nullopt;  // an unsafe name has no sidecar to find
    }

    std::optional<std::string> found;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing. The loop ends at
    // the first error.
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // Only the name is tested, so any entry whose name ends in ".korvesa.json" counts,
        // including a directory.
        if (!name.ends_with(".korvesa.json")) continue;
        // A second match makes the choice ambiguous, so nothing is returned. The rest of the
        // folder is not read.
        if (found) return std::nullopt;
        found = folder + "/" + name;
    }
    // An error partway through the listing discards even a match already found.
    if (error) return std::nullopt;
    return found;
}

// The text is read one byte at a time, and each byte gives at most one byte, so reserving
// title.size() is enough. Bytes of multi-byte UTF-8 characters match no case and pass through.
// "AC/DC: Live?" becomes "AC-DC- Live".
std::string Sidecar::sanitizeFileName(std::string_view title) {
    std::string result;
    result.reserve(title.size());
    for (const char c : title) {
        switch (c) {
            case '/':
            case ':':
            case '\\':
            case '|': result += '-'; break;
            case '?':
            case '*':
            case '<':
            case '>': break;
            case '"': result += '\''; break;
            default: result += c;
        }
    }
    return result;
}

}  // namespace korvessa
