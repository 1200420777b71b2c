/*
 * Writes a LibraryJobConfiguration as a JSON object, reads one back, and wraps both in a text form
 * for storage. toJSON always writes the switches, the library id set and the limit, and adds each
 * optional only when it is set. fromJSON fills every member through a JobJSON::ObjectReader and
 * falls back to the struct's defaults when a key is absent. encoded and decode add only the text
 * step, through JobJSON::dump and JobJSON::parse.
 */
#include "Jobs/LibraryJobConfiguration.h"

#include "Jobs/JobJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa {

using nlohmann::json;

namespace {

// The record name given to the reader and to dump and parse, so errors say which record failed.
constexpr std::string_view kConfigurationRecord = "a job configuration";

// Leaves the key out entirely when value is absent; T must convert to json, as strings and text
// lists do.
template <typename T>
void putConfigurationValue(json& object, const char* key, const std::optional<T>& value) {
    if (value) object[key] = *value;
}

template <typename Record>
void putConfigurationRecord(json& object, const char* key, const std::optional<Record>& record) {
    if (record) object[key] = record->toJSON();
}

// An absent key gives nullopt; a present one is handed whole to the record's own fromJSON, whose
// errors propagate, so a malformed nested record fails the whole read.
template <typename Record>
std::optional<Record> readConfigurationRecord(const JobJSON::ObjectReader& reader, std::string_view key) {
    const json* value = reader.find(key);
    if (value == nullptr) return std::nullopt;
    return Record::fromJSON(*value);
}

}  // namespace

json LibraryJobConfiguration::toJSON() const {
    // The twelve plain switches are always written; every optional only when set, never as null.
    json object = {{"createUsers", createUsers},
                   {"dryRun", dryRun},
                   {"selectedLibraryIds", selectedLibraryIds},
                   {"allLibraries", allLibraries},
                   {"limit", limit},
                   {"overwrite", overwrite},
                   {"reportToQuillory", reportToQuillory},
                   {"filterToItem", filterToItem},
                   {"filterToCollection", filterToCollection},
                   {"filterToPlaylist", filterToPlaylist},
                   {"filterToUser", filterToUser},
                   {"fullScan", fullScan}};
    putConfigurationValue(object, "serverName", serverName);
    putConfigurationValue(object, "serverMachineId", serverMachineId);
    putConfigurationValue(object, "fromServerMachineId", fromServerMachineId);
    putConfigurationValue(object, "fromServerName", fromServerName);
    putConfigurationValue(object, "libraryName", libraryName);
    putConfigurationValue(object, "posterBackupPath", posterBackupPath);
    putConfigurationRecord(object, "selectedItem", selectedItem);
    putConfigurationRecord(object, "selectedCollection", selectedCollection);
    putConfigurationValue(object, "scanPath", scanPath);
    putConfigurationValue(object, "titleFilter", titleFilter);
    putConfigurationValue(object, "playlistType", playlistType);
    putConfigurationRecord(object, "selectedPlaylist", selectedPlaylist);
    putConfigurationRecord(object, "selectedUser", selectedUser);
    putConfigurationValue(object, "selectedProductIds", selectedProductIds);
    // The scope is written as its integer raw value, which fromJSON reads back through
    // optionalInteger and the SnapshotScope constructor.
    if (snapshotScope) object["snapshotScope"] = snapshotScope->rawValue;
    putConfigurationValue(object, "recreateLibraryPaths", recreateLibraryPaths);
    putConfigurationValue(object, "butlerTaskName", butlerTaskName);
    return object;
}

LibraryJobConfiguration LibraryJobConfiguration::fromJSON(const json& value) {
    const JobJSON::ObjectReader reader(value, std::string(kConfigurationRecord));
    // Reads an optional flag under key and falls back to absent when it gives nothing. Each
    // default passed below matches the member's initializer; for example, dryRun falls back to
    // true, so a configuration without that key stays a preview.
    const auto flag = [&reader](std::string_view key, bool absent) {
        return reader.optionalFlag(key).value_or(absent);
    };

    LibraryJobConfiguration configuration;
    configuration.serverName = reader.optionalText("serverName");
    configuration.serverMachineId = reader.optionalText("serverMachineId");
    configuration.fromServerMachineId = reader.optionalText("fromServerMachineId");
    configuration.fromServerName = reader.optionalText("fromServerName");
    configuration.createUsers = flag("createUsers", false);
    configuration.dryRun = flag("dryRun", true);
    // The list is read as texts and moved into a set, so duplicate ids collapse and their order is
    // lost; without the key the set stays empty.
    if (auto ids = reader.optionalTextList("selectedLibraryIds")) {
        configuration.selectedLibraryIds =
            std::set<std::string>(std::make_move_iterator(ids->begin()), std::make_move_iterator(ids->end()));
    }
    configuration.libraryName = reader.optionalText("libraryName");
    configuration.posterBackupPath = reader.optionalText("posterBackupPath");
    configuration.allLibraries = flag("allLibraries", false);
    // A missing limit reads as 0, the value that means not set.
    configuration.limit = reader.optionalInteger("limit").value_or(0);
    configuration.overwrite = flag("overwrite", false);
    configuration.reportToQuillory = flag("reportToQuillory", false);
    configuration.filterToItem = flag("filterToItem", false);
    configuration.selectedItem = readConfigurationRecord<SelectedItem>(reader, "selectedItem");
    configuration.filterToCollection = flag("filterToCollection", false);
    configuration.selectedCollection = readConfigurationRecord<SelectedCollection>(reader, "selectedCollection");
    configuration.scanPath = reader.optionalText("scanPath");
    configuration.titleFilter = reader.optionalText("titleFilter");
    configuration.playlistType = reader.optionalText("playlistType");
    configuration.filterToPlaylist = flag("filterToPlaylist", false);
    configuration.selectedPlaylist = readConfigurationRecord<SelectedPlaylist>(reader, "selectedPlaylist");
    configuration.filterToUser = flag("filterToUser", false);
    configuration.selectedUser = readConfigurationRecord<SelectedUser>(reader, "selectedUser");
    configuration.selectedProductIds = reader.optionalTextList("selectedProductIds");
    // Without this key the scope stays absent, and resolveScopes then runs the job as its own type
    // alone.
    if (const auto scope = reader.optionalInteger("snapshotScope")) configuration.snapshotScope = SnapshotScope(*scope);
    configuration.recreateLibraryPaths = reader.optionalTextList("recreateLibraryPaths");
    configuration.fullScan = flag("fullScan", false);
    configuration.butlerTaskName = reader.optionalText("butlerTaskName");
    return configuration;
}

// Dumps the same object that toJSON builds, so the stored text leaves out every unset optional.
std::string LibraryJobConfiguration::encoded() const {
    return JobJSON::dump(toJSON(), kConfigurationRecord);
}

LibraryJobConfiguration LibraryJobConfiguration::decode(std::string_view text) {
    // Parsing and reading are separate steps, so text that is not JSON fails in parse before any
    // key is looked at.
    return fromJSON(JobJSON::parse(text, kConfigurationRecord));
}

}  // namespace korvessa
