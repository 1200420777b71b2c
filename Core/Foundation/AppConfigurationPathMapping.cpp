// Crossing between the paths the media server reports and the paths this computer reaches.
#include "Foundation/AppConfiguration.h"

#include "Foundation/Files.h"
#include "Foundation/UnicodeText.h"

#include <algorithm>
#include <functional>

namespace korvessa {

namespace fs = std::filesystem;
using PathMapping = AppConfiguration::PathMapping;

namespace {

// A mapping with no server name never counts as the server's own. Names are compared with
// UnicodeText::canonicallyEqual, not byte for byte.
bool sameServer(const std::optional<std::string>& mappingServer, const std::string& name) {
    return mappingServer && UnicodeText::canonicallyEqual(*mappingServer, name);
}

// The three passes shared by both directions: the server's own mappings, the global ones,
// then every mapping. `from` picks the side that must be a prefix, `to` the replacement.
std::string translate(const std::vector<PathMapping>& mappings, const std::string& path,
                      const std::optional<std::string>& serverName,
                      const std::function<const std::string&(const PathMapping&)>& from,
                      const std::function<const std::string&(const PathMapping&)>& to) {
    // Returns the translation for the first mapping in list order that passes `considered` and
    // whose `from` side is a prefix of path, so list order decides between overlapping mappings,
    // not prefix length. Example: serverPath "/data", localPath "/mnt/data" and path
    // "/data/tv/a.mkv" give "/mnt/data/tv/a.mkv".
    const auto firstMatch = [&](const auto& considered) -> std::optional<std::string> {
        for (const PathMapping& mapping : mappings) {
            if (!considered(mapping)) continue;
            if (const auto covered = UnicodeText::canonicalPrefixLength(path, from(mapping))) {
                return to(mapping) + path.substr(*covered);
            }
        }
        return std::nullopt;
    };
    // Without a server name the first pass is skipped, and only the global mappings, then all
    // mappings, are tried.
    if (serverName) {
        if (auto result = firstMatch([&](const PathMapping& m) { return sameServer(m.serverName, *serverName); })) {
            return *result;
        }
    }
    if (auto result = firstMatch([](const PathMapping& m) { return !m.serverName.has_value(); })) return *result;
    // This last pass includes mappings named for other servers, so one of those may translate the
    // path.
    if (auto result = firstMatch([](const PathMapping&) { return true; })) return *result;
    // When nothing matches, the path comes back unchanged.
    return path;
}

const std::string& serverSide(const PathMapping& mapping) { return mapping.serverPath; }
const std::string& localSide(const PathMapping& mapping) { return mapping.localPath; }

}  // namespace

// Backslashes become slashes before matching, even with no mappings, so D:\Media\a.mkv comes back
// as D:/Media/a.mkv; serverPath makes no such change.
std::string AppConfiguration::localPath(const std::string& serverPath,
                                        const std::optional<std::string>& serverName) const {
    std::string normalized = serverPath;
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    if (!pathMappings) return normalized;
    return translate(*pathMappings, normalized, serverName, serverSide, localSide);
}

std::string AppConfiguration::serverPath(const std::string& localPath,
                                         const std::optional<std::string>& serverName) const {
    if (!pathMappings) return localPath;
    return translate(*pathMappings, localPath, serverName, localSide, serverSide);
}

// The server's own mappings come first, then the global ones, each group in list order. Mappings
// named for other servers are left out, and with no server name only the global ones are returned.
std::vector<PathMapping> AppConfiguration::pathMappingsForServer(const std::optional<std::string>& serverName) const {
    std::vector<PathMapping> result;
    if (!pathMappings) return result;
    if (serverName) {
        std::copy_if(pathMappings->begin(), pathMappings->end(), std::back_inserter(result),
                     [&](const PathMapping& m) { return sameServer(m.serverName, *serverName); });
    }
    std::copy_if(pathMappings->begin(), pathMappings->end(), std::back_inserter(result),
                 [](const PathMapping& m) { return !m.serverName.has_value(); });
    return result;
}

// Looks up the key "server:library" and moves the matching location to the front, keeping the
// others in order: ["/a", "/b", "/c"] with primary "/c" gives ["/c", "/a", "/b"]. A missing key,
// or a primary not in the list, leaves the list as given.
std::vector<std::string> AppConfiguration::orderedLocations(std::vector<std::string> locations,
                                                            const std::string& library,
                                                            const std::string& server) const {
    if (!primaryLibraryLocations) return locations;
    const auto primary = primaryLibraryLocations->find(server + ":" + library);
    if (primary == primaryLibraryLocations->end()) return locations;
    const auto found = std::find(locations.begin(), locations.end(), primary->second);
    if (found != locations.end()) std::rotate(locations.begin(), found, found + 1);
    return locations;
}

std::optional<std::string> AppConfiguration::findLibraryRoot(const std::string& localPath,
                                                             const std::optional<std::string>& serverName,
                                                             const std::string& machineIdentifier) const {
    // A library root is a folder that holds this marker for the given machine identifier.
    const fs::path marker = fs::path(".korvesa") / machineIdentifier / "server.json";
    const std::string lastComponent = fs::path(localPath).filename().string();

    // For each candidate mapping it tries the mapping's folder, then a child named like the last
    // component of localPath, then every other visible subfolder; the first hit wins.
    for (const PathMapping& mapping : pathMappingsForServer(serverName)) {
        const fs::path base(mapping.localPath);
        if (pathExists(base / marker)) return base.string();
        if (!lastComponent.empty() && pathExists(base / lastComponent / marker)) return (base / lastComponent).string();

        std::error_code error;
        fs::directory_iterator entries(base, error);
        // A folder that cannot be listed is skipped rather than reported.
        if (error) continue;
        for (const fs::directory_entry& entry : entries) {
            const std::string name = entry.path().filename().string();
            // The child named lastComponent was already checked above, and hidden folders are
            // skipped.
            if (name == lastComponent || name.starts_with('.')) continue;
            std::error_code typeError;
            // An entry whose type cannot be read counts as not a directory.
            if (entry.is_directory(typeError) && pathExists(entry.path() / marker)) return entry.path().string();
        }
    }
    return std::nullopt;
}

}  // namespace korvessa
