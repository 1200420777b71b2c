/*
 * Records one library's definition and its preference list as a snapshot, converts it to JSON text
 * and back, and places it at a fixed name in the library root's sidecar folder. The constructor
 * copies library fields, takes the location list as given and turns each server setting into a
 * Preference. preferenceValues reduces the stored preferences to an id-to-value map for sending
 * back. encoded and decode write and read the preferences as an array of objects in stored order.
 */
#include "Sidecars/LibrarySettingsSidecar.h"

#include "Foundation/Files.h"
#include "PlexAPI/PlexLibrary.h"
#include "Sidecars/SidecarJSON.h"
#include "Sidecars/SidecarPaths.h"
#include "Sidecars/SidecarWriter.h"

#include <nlohmann/json.hpp>

namespace korvessa {

// locationList is taken by value and moved in, so callers that pass an rvalue avoid a copy.
LibrarySettingsSidecar::LibrarySettingsSidecar(const PlexAPI::PlexLibrary& library,
                                               std::vector<std::string> locationList,
                                               const std::vector<PlexAPI::LibraryPreferences::Setting>& settings)
    : libraryKey(library.key),
      libraryTitle(library.title),
      libraryType(library.type),
      agent(library.agent),
      scanner(library.scanner),
      language(library.language),
      uuid(library.uuid),
      locations(std::move(locationList)) {
    // Reserving first means the loop below allocates at most once.
    preferences.reserve(settings.size());
    for (const auto& setting : settings) {
        // Settings keep the server's order. A missing hidden or advanced value becomes false, so a
        // round trip cannot tell "absent" from "false".
        preferences.push_back({setting.id, setting.label, setting.summary, setting.type, setting.defaultValue,
                               setting.value, setting.hidden.value_or(false), setting.advanced.value_or(false),
                               setting.enumValues});
    }
}

std::map<std::string, std::string> LibrarySettingsSidecar::preferenceValues() const {
    std::map<std::string, std::string> values;
    for (const Preference& preference : preferences) {
        // Only engaged values are sent, and a default alone is never sent. For example, ids a="1",
        // b=nullopt, a="2" give {a:"2"}.
        if (preference.value) values.insert_or_assign(preference.id, *preference.value);
    }
    return values;
}

std::string LibrarySettingsSidecar::encoded() const {
    nlohmann::json document = nlohmann::json::object();
    SidecarJSON::Writer json(document);
    json.text("schemaVersion", schemaVersion);
    json.date("exportedAt", exportedAt);
    json.text("libraryKey", libraryKey);
    json.text("libraryTitle", libraryTitle);
    json.text("libraryType", libraryType);
    json.text("agent", agent);
    json.text("scanner", scanner);
    json.text("language", language);
    json.text("uuid", uuid);
    json.texts("locations", locations);
    // array returns a reference into the document; each entry is filled completely and then moved
    // in, so the object is unusable after the push.
    nlohmann::json& preferenceArray = json.array("preferences");
    for (const Preference& preference : preferences) {
        nlohmann::json object = nlohmann::json::object();
        // Each entry gets its own Writer over its own object, so keys never land on the top-level
        // document.
        SidecarJSON::Writer entry(object);
        entry.text("id", preference.id);
        entry.text("label", preference.label);
        entry.text("summary", preference.summary);
        entry.text("type", preference.type);
        entry.text("defaultValue", preference.defaultValue);
        entry.text("value", preference.value);
        entry.flag("hidden", preference.hidden);
        entry.flag("advanced", preference.advanced);
        // enumValues stays one text, as the server gave it, and is not split into a list.
        entry.text("enumValues", preference.enumValues);
        preferenceArray.push_back(std::move(object));
    }
    return SidecarJSON::text(document);
}

LibrarySettingsSidecar LibrarySettingsSidecar::decode(std::string_view text) {
    const nlohmann::json document = SidecarJSON::parseObject(text);
    const SidecarJSON::Reader json(document, "");
    LibrarySettingsSidecar sidecar;
    sidecar.schemaVersion = json.text("schemaVersion");
    sidecar.exportedAt = json.date("exportedAt");
    sidecar.libraryKey = json.text("libraryKey");
    sidecar.libraryTitle = json.text("libraryTitle");
    sidecar.libraryType = json.text("libraryType");
    sidecar.agent = json.text("agent");
    sidecar.scanner = json.text("scanner");
    sidecar.language = json.text("language");
    sidecar.uuid = json.text("uuid");
    // A missing or null list becomes empty, so old files without "locations" still decode.
    sidecar.locations = json.optionalTexts("locations").value_or(std::vector<std::string>{});
    // Entries are appended in file order, which keeps the order that encoded wrote them in.
    for (const SidecarJSON::Reader& entry : json.objects("preferences")) {
        // id, label and type use plain readers; summary, defaultValue, value and enumValues may be
        // absent. The brace order must follow the member order of Preference.
        sidecar.preferences.push_back({entry.text("id"), entry.text("label"), entry.optionalText("summary"),
                                       entry.text("type"), entry.optionalText("defaultValue"),
                                       entry.optionalText("value"), entry.flag("hidden"), entry.flag("advanced"),
                                       entry.optionalText("enumValues")});
    }
    return sidecar;
}

LibrarySettingsSidecar LibrarySettingsSidecar::read(const std::filesystem::path& file) {
    return decode(readFile(file));
}

void LibrarySettingsSidecar::write(const std::filesystem::path& file) const {
    writeSidecarJSON(*this, file);
}

std::filesystem::path LibrarySettingsSidecar::url(const std::string& rootPath,
                                                  const std::optional<std::string>& serverId) {
    // The file name is constant, so each library root has one settings file per server folder.
    return SidecarPaths::sidecarFolder(rootPath, serverId) / kFileName;
}

}  // namespace korvessa
