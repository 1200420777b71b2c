/*
 * Reads, writes and maintains one server's snapshot statistics file. Dates are written as seconds
 * from a reference epoch by statsSeconds and read back by statsDate, with the distant past stored
 * as a fixed number. decode is strict and rejects the whole text for one bad library, while load,
 * save and deleteFile swallow failures so that the file acts only as a cache. syncLibraries keeps
 * the entries in step with the server's libraries, updateCounts stamps one entry, and coverage
 * folds all entries into one rounded-down share.
 */
#include "Sidecars/SnapshotStats.h"

#include "Foundation/AppConfiguration.h"
#include "Foundation/Files.h"
#include "Foundation/PlainName.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace korvessa {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Dates in this file are seconds since 2001-01-01T00:00:00Z, as JSON numbers.
constexpr double kReferenceSinceUnixEpoch = 978'307'200.0;
constexpr double kDistantPastSeconds = -63'114'076'800.0;

double statsSeconds(Date date) {
    // Date::min is written as the fixed value the file has always used. Any other date becomes
    // fractional seconds: one hour after the reference epoch gives 3600.
    if (date == SnapshotStats::kDistantPast) return kDistantPastSeconds;
    return std::chrono::duration<double>(date.time_since_epoch()).count() - kReferenceSinceUnixEpoch;
}

std::optional<Date> statsDate(const json& value) {
    // Non-numbers are not dates. The clamping below compares in double, so values far outside
    // Date's range never overflow before the check.
    if (!value.is_number()) return std::nullopt;
    const double sinceEpoch = value.get<double>() + kReferenceSinceUnixEpoch;
    if (std::isnan(sinceEpoch)) return std::nullopt;
    // Dates beyond what a Date holds, the distant past among them, clamp to its ends.
    using Seconds = std::chrono::duration<double>;
    if (sinceEpoch <= Seconds(Date::min().time_since_epoch()).count()) return Date::min();
    if (sinceEpoch >= Seconds(Date::max().time_since_epoch()).count()) return Date::max();
    return Date(std::chrono::duration_cast<Date::duration>(Seconds(sinceEpoch)));
}

std::optional<SnapshotStats::LibraryStats> libraryFromJSON(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto text = [&](const char* key) -> std::optional<std::string> {
        const auto found = value.find(key);
        if (found == value.end() || !found->is_string()) return std::nullopt;
        return found->get<std::string>();
    };
    const auto count = [&](const char* key) -> std::optional<int64_t> {
        const auto found = value.find(key);
        // Only JSON integers count: 3.0 is rejected, so a count written as a float invalidates the
        // entry.
        if (found == value.end() || !found->is_number_integer()) return std::nullopt;
        return found->get<int64_t>();
    };
    const auto id = text("id");
    const auto name = text("name");
    const auto type = text("type");
    const auto topLevel = count("topLevelCount");
    const auto subItems = count("subItemCount");
    const auto sidecars = count("sidecarCount");
    const auto updated = value.contains("updatedAt") ? statsDate(value["updatedAt"]) : std::nullopt;
    // All seven members are required; one missing or mistyped member drops the entry, and decode
    // then rejects the whole text.
    if (!id || !name || !type || !topLevel || !subItems || !sidecars || !updated) return std::nullopt;
    return SnapshotStats::LibraryStats{*id, *name, *type, *topLevel, *subItems, *sidecars, *updated};
}

}  // namespace

int64_t SnapshotStats::LibraryStats::expectedCount(int64_t serverCount) const {
    // Shows and artists need one sidecar per top-level item plus one per sub-item: 10 shows with
    // subItemCount 90 expect 100.
    if (type == "show" || type == "artist") return serverCount + subItemCount;
    if (type == "photo") return sidecarCount;  // a photo library counts as fully covered
    return serverCount;
}

std::string SnapshotStats::encoded() const {
    json libraryArray = json::array();
    for (const LibraryStats& library : libraries) {
        libraryArray.push_back({{"id", library.id},
                                {"name", library.name},
                                {"type", library.type},
                                {"topLevelCount", library.topLevelCount},
                                {"subItemCount", library.subItemCount},
                                {"sidecarCount", library.sidecarCount},
                                {"updatedAt", statsSeconds(library.updatedAt)}});
    }
    json document = {{"libraries", std::move(libraryArray)}, {"updatedAt", statsSeconds(updatedAt)}};
    if (lastFullSnapshotAt) document["lastFullSnapshotAt"] = statsSeconds(*lastFullSnapshotAt);
    if (lastIncrementalSnapshotAt) document["lastIncrementalSnapshotAt"] = statsSeconds(*lastIncrementalSnapshotAt);
    // Compact output. Invalid UTF-8 in a name is replaced rather than thrown on, and
    // nlohmann::json's default object type keeps the keys sorted.
    return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<SnapshotStats> SnapshotStats::decode(std::string_view text) {
    // With exceptions off, bad text parses to a discarded value, which is no object, so the result
    // is none.
    const json document = json::parse(text, nullptr, false);
    if (!document.is_object()) return std::nullopt;
    const auto libraries = document.find("libraries");
    const auto updated = document.find("updatedAt");
    if (libraries == document.end() || !libraries->is_array() || updated == document.end()) return std::nullopt;

    SnapshotStats stats;
    for (const json& entry : *libraries) {
        auto library = libraryFromJSON(entry);
        if (!library) return std::nullopt;
        stats.libraries.push_back(std::move(*library));
    }
    const auto updatedAt = statsDate(*updated);
    if (!updatedAt) return std::nullopt;
    stats.updatedAt = *updatedAt;
    for (const auto& [key, member] : {std::pair{"lastFullSnapshotAt", &stats.lastFullSnapshotAt},
                                      std::pair{"lastIncrementalSnapshotAt", &stats.lastIncrementalSnapshotAt}}) {
        const auto found = document.find(key);
        // Either snapshot date may be missing or null; a present value that is not a number fails
        // the whole decode.
        if (found == document.end() || found->is_null()) continue;
        *member = statsDate(*found);
        if (!*member) return std::nullopt;
    }
    return stats;
}

std::optional<fs::path> SnapshotStats::fileURL(const std::string& serverId) {
    if (!isPlainName(serverId)) return std::nullopt;
    return AppConfiguration::configDirectoryURL() / serverId / "snapshot_stats.json";
}

SnapshotStats SnapshotStats::load(const std::string& serverId) {
    const auto file = fileURL(serverId);
    if (!file) return {};
    try {
        // decode reports bad text as none, which value_or turns into empty statistics; only
        // filesystem errors from reading are caught.
        return decode(readFile(*file)).value_or(SnapshotStats{});
    } catch (const fs::filesystem_error&) {
        return {};
    }
}

void SnapshotStats::save(const std::string& serverId) const {
    const auto file = fileURL(serverId);
    if (!file) return;
    std::error_code ignored;
    // A failure to create the folder is ignored; it shows up, if at all, as a write error that is
    // swallowed below.
    fs::create_directories(file->parent_path(), ignored);
    try {
        writeFileAtomically(*file, encoded());
    } catch (const fs::filesystem_error&) {
        // A cache: the earlier file stays and the next save tries again.
    }
}

void SnapshotStats::deleteFile(const std::string& serverId) {
    if (const auto file = fileURL(serverId)) {
        std::error_code ignored;
        fs::remove(*file, ignored);
    }
}

void SnapshotStats::updateCounts(const std::string& libraryId, int64_t topLevelCount, int64_t subItemCount) {
    const auto entry = std::find_if(libraries.begin(), libraries.end(),
                                    [&](const LibraryStats& library) { return library.id == libraryId; });
    if (entry == libraries.end()) return;
    const Date now = std::chrono::system_clock::now();
    entry->topLevelCount = topLevelCount;
    entry->subItemCount = subItemCount;
    entry->updatedAt = now;
    updatedAt = now;
}

void SnapshotStats::syncLibraries(const std::vector<LibraryIdentity>& current) {
    for (const LibraryIdentity& library : current) {
        const auto entry = std::find_if(libraries.begin(), libraries.end(),
                                        [&](const LibraryStats& stats) { return stats.id == library.id; });
        if (entry != libraries.end()) {
            entry->name = library.name;
            entry->type = library.type;
        } else {
            // New libraries start with zero counts and the distant past, which encodes as the
            // fixed old value.
            libraries.push_back({library.id, library.name, library.type, 0, 0, 0, kDistantPast});
        }
    }
    // Removal runs after the loop, so entries appended above survive, and the playlists entry
    // stays whether or not current lists it.
    std::erase_if(libraries, [&](const LibraryStats& stats) {
        return stats.id != kPlaylistsId &&
               std::none_of(current.begin(), current.end(), [&](const LibraryIdentity& l) { return l.id == stats.id; });
    });
}

double SnapshotStats::coverage(const std::map<std::string, int64_t>& serverCounts) const {
    int64_t expected = 0;
    int64_t covered = 0;
    for (const LibraryStats& library : libraries) {
        const auto count = serverCounts.find(library.id);
        const int64_t libraryExpected =
            library.expectedCount(count != serverCounts.end() ? count->second : library.topLevelCount);
        expected += libraryExpected;
        // Capping each library at its expected count keeps surplus sidecars in one library from
        // hiding gaps in another.
        covered += std::min(libraryExpected, library.sidecarCount);
    }
    // No libraries, or negative sub-item counts pulling expected to zero or below, give 0.
    // Example: 50 of 50 movies plus a show library expecting 150 with 30 sidecars gives 80 * 100 /
    // 200 = 40, so 0.40.
    if (expected <= 0 || covered <= 0) return 0.0;
    // Whole percent in integers: in floating point 29 of 100 would round down to 0.28.
    const int64_t percent = covered * 100 / expected;
    return static_cast<double>(percent) / 100.0;
}

}  // namespace korvessa
