/*
 * Reads, encodes and refreshes the server.json manifest. decode parses without exceptions and
 * rejects any document with a missing or wrongly typed field, read maps file errors to absent, and
 * encoded writes the fields back, including libraryLocations only when set. update reads the
 * current file, merges into it when it belongs to the same machine or starts over otherwise, then
 * writes the result atomically; previousServerName reads a root's manifest for one machine.
 */
#include "Foundation/ServerManifest.h"

#include "Foundation/Files.h"
#include "Foundation/ISO8601.h"
#include "Foundation/PlainName.h"
#include "Foundation/PrettyJSON.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvessa {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFileName = "server.json";

std::optional<ServerManifest> decode(const std::string& text) {
    // With exceptions off, invalid JSON yields a discarded value, which is not an object and so
    // gives absent.
    const json document = json::parse(text, nullptr, false);
    if (!document.is_object()) return std::nullopt;
    // Returns the member only when it exists and is a string, otherwise nullptr.
    const auto textField = [&](const char* key) -> const json* {
        const auto found = document.find(key);
        return found != document.end() && found->is_string() ? &*found : nullptr;
    };
    const json* machine = textField("machineIdentifier");
    const json* name = textField("serverName");
    const json* updated = textField("lastUpdated");
    if (machine == nullptr || name == nullptr || updated == nullptr) return std::nullopt;
    // A lastUpdated that is not valid ISO 8601 rejects the whole manifest.
    const auto lastUpdated = parseISO8601(updated->get_ref<const std::string&>());
    if (!lastUpdated) return std::nullopt;

    ServerManifest manifest{machine->get<std::string>(), name->get<std::string>(), *lastUpdated, std::nullopt};
    // A missing or null libraryLocations stays absent; otherwise it must be an array of strings,
    // and one non-string element rejects the manifest.
    if (const auto locations = document.find("libraryLocations");
        locations != document.end() && !locations->is_null()) {
        if (!locations->is_array()) return std::nullopt;
        std::vector<std::string> list;
        for (const json& location : *locations) {
            if (!location.is_string()) return std::nullopt;
            list.push_back(location.get<std::string>());
        }
        manifest.libraryLocations = std::move(list);
    }
    return manifest;
}

}  // namespace

// Only filesystem_error is caught; decode reports bad content by returning absent, not by
// throwing.
std::optional<ServerManifest> ServerManifest::read(const fs::path& file) {
    try {
        return decode(readFile(file));
    } catch (const fs::filesystem_error&) {
        return std::nullopt;
    }
}

std::string ServerManifest::encoded() const {
    json document = {{"machineIdentifier", machineIdentifier},
                     {"serverName", serverName},
                     {"lastUpdated", formatISO8601(lastUpdated)}};
    // Written only when set, so an absent list stays absent after a reread instead of becoming
    // empty.
    if (libraryLocations) document["libraryLocations"] = *libraryLocations;
    return prettyJSON(document);
}

void ServerManifest::update(const fs::path& folder, const std::string& machineIdentifier,
                            const std::string& serverName,
                            const std::optional<std::vector<std::string>>& libraryLocations) {
    // Checked before anything is read or written, so a bad identifier leaves the folder untouched.
    requirePlainName(machineIdentifier, "machine identifier");
    const fs::path file = folder / kFileName;
    const Date now = std::chrono::system_clock::now();

    std::optional<ServerManifest> manifest = read(file);
    // Recorded ["/a", "/b"] with given ["/b", "/c"] becomes ["/a", "/b", "/c"]: order is kept and
    // duplicates are skipped; when no locations are given the recorded ones stay.
    if (manifest && manifest->machineIdentifier == machineIdentifier) {
        manifest->serverName = serverName;
        manifest->lastUpdated = now;
        if (libraryLocations) {
            std::vector<std::string> merged = manifest->libraryLocations.value_or(std::vector<std::string>{});
            for (const std::string& location : *libraryLocations) {
                if (std::find(merged.begin(), merged.end(), location) == merged.end()) merged.push_back(location);
            }
            manifest->libraryLocations = std::move(merged);
        }
    } else {
        // A missing or invalid file, or one from another machine, is replaced outright.
        manifest = ServerManifest{machineIdentifier, serverName, now, libraryLocations};
    }
    writeFileAtomically(file, manifest->encoded());
}

std::optional<std::string> ServerManifest::previousServerName(const std::string& libraryRoot,
                                                              const std::string& machineIdentifier,
                                                              const std::string& serverName) {
    // A non-plain identifier returns absent instead of throwing and is never joined into a path.
    if (!isPlainName(machineIdentifier)) return std::nullopt;
    const auto manifest = read(fs::path(libraryRoot) / ".korvesa" / machineIdentifier / kFileName);
    // Absent also when the stored identifier differs or the stored name equals the current one.
    if (!manifest || manifest->machineIdentifier != machineIdentifier || manifest->serverName == serverName) {
        return std::nullopt;
    }
    return manifest->serverName;
}

}  // namespace korvessa
