/*
 * Saves, loads and removes a server's maintenance-settings snapshot as one pretty-printed JSON
 * file per server. Every file operation gets its path through fileURL, so the name check runs
 * before anything on disk is touched. save writes toJSON's output atomically; load reads the file,
 * parses it and decodes it with fromJSON. Dates are always ISO-8601 text in both directions.
 */
#include "Scheduler/ButlerSnapshot.h"

#include "Foundation/Files.h"
#include "Foundation/PlainName.h"
#include "Foundation/PrettyJSON.h"
#include "Scheduler/JSONObjectReader.h"

#include <nlohmann/json.hpp>

#include <system_error>

namespace korvessa {

namespace fs = std::filesystem;

fs::path ButlerSnapshot::fileURL(const std::string& serverId, const fs::path& applicationSupport) {
    // Runs before any path is built, so an id that is not a plain name never reaches the file
    // system.
    requirePlainName(serverId, "server identifier");
    return applicationSupport / "tempiro" / "butler-snapshots" / (serverId + ".butler-snapshot.json");
}

void ButlerSnapshot::save(const fs::path& applicationSupport) const {
    const fs::path file = fileURL(serverId, applicationSupport);
    // Creating missing folders first lets the first save succeed under a fresh application-support
    // folder; folders that already exist are left as they are.
    fs::create_directories(file.parent_path());
    writeFileAtomically(file, prettyJSON(toJSON()));
}

ButlerSnapshot ButlerSnapshot::load(const std::string& serverId, const fs::path& applicationSupport) {
    // The steps run in order (read, parse, decode), so a missing file fails before any JSON is
    // looked at.
    return fromJSON(parseRecordJSON(readFile(fileURL(serverId, applicationSupport)), "butler snapshot"));
}

void ButlerSnapshot::remove(const std::string& serverId, const fs::path& applicationSupport) {
    const fs::path file = fileURL(serverId, applicationSupport);
    // fs::remove returns false when no file existed, and that case is turned into an error so
    // callers learn that nothing was removed; other failures are thrown by fs::remove itself.
    if (!fs::remove(file)) {
        throw fs::filesystem_error("cannot remove the butler snapshot", file,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
}

nlohmann::json ButlerSnapshot::toJSON() const {
    // The date form is fixed to ISO-8601 here, unlike ButlerConfig, where the caller picks it.
    return {{"capturedAt", encodeJSONDate(capturedAt, JSONDateForm::iso8601)},
            {"serverId", serverId},
            {"startHour", startHour},
            {"endHour", endHour},
            {"taskPreferences", taskPreferences}};
}

ButlerSnapshot ButlerSnapshot::fromJSON(const nlohmann::json& object) {
    const JSONObjectReader reader(object, "butler snapshot", JSONDateForm::iso8601);
    const nlohmann::json& preferences = reader.member("taskPreferences");
    // The map and each of its values must be JSON booleans in a JSON object; any other shape is
    // reported as wrongType under the key taskPreferences.
    if (!preferences.is_object()) reader.fail(RecordDecodingError::Case::wrongType, "taskPreferences");
    std::map<std::string, bool> taskPreferences;
    for (const auto& [name, enabled] : preferences.items()) {
        if (!enabled.is_boolean()) reader.fail(RecordDecodingError::Case::wrongType, "taskPreferences");
        // Keys of a JSON object are unique, so emplace never meets a duplicate here.
        taskPreferences.emplace(name, enabled.get<bool>());
    }
    // The other four members are read left to right in the struct's order, after taskPreferences
    // has been checked.
    return {reader.date("capturedAt"), reader.text("serverId"), reader.integer("startHour"), reader.integer("endHour"),
            std::move(taskPreferences)};
}

}  // namespace korvessa
