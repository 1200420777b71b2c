#pragma once

#include "Jobs/SelectedCollection.h"
#include "Jobs/SelectedItem.h"
#include "Jobs/SelectedPlaylist.h"
#include "Jobs/SelectedUser.h"
#include "Jobs/SnapshotScope.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {

// Every option of one job run: server, libraries, narrowing, snapshot parts and switches.
// It is the one persisted part of a job: both programs and later versions read its JSON,
// so the reader is lenient (a missing or null key takes the default given here, unknown keys
// are ignored) while a present value of the wrong type and the nested records are strict.
struct LibraryJobConfiguration {
    std::optional<std::string> serverName;
    std::optional<std::string> serverMachineId;  // picks the job's queue
    // The source server when the job applies data that another server wrote.
    std::optional<std::string> fromServerMachineId;
    std::optional<std::string> fromServerName;
    bool createUsers = false;                  // restoring profiles creates missing managed users
    bool dryRun = true;                        // preview: report what would happen, change nothing
    std::set<std::string> selectedLibraryIds;  // section keys, not names
    std::optional<std::string> libraryName;    // set when built for exactly one library
    std::optional<std::string> posterBackupPath;
    bool allLibraries = false;  // selectedLibraryIds is then not consulted
    std::int64_t limit = 0;     // 0 when not set
    bool overwrite = false;
    bool reportToQuillory = false;  // detected changes become news items
    bool filterToItem = false;
    std::optional<SelectedItem> selectedItem;
    bool filterToCollection = false;
    std::optional<SelectedCollection> selectedCollection;
    std::optional<std::string> scanPath;
    std::optional<std::string> titleFilter;
    std::optional<std::string> playlistType;  // "video", "audio" or "photo"
    bool filterToPlaylist = false;
    std::optional<SelectedPlaylist> selectedPlaylist;
    bool filterToUser = false;
    std::optional<SelectedUser> selectedUser;
    std::optional<std::vector<std::string>> selectedProductIds;  // the products a fresh start resets
    std::optional<SnapshotScope> snapshotScope;                  // none: the job runs as its own type only
    std::optional<std::vector<std::string>> recreateLibraryPaths;
    bool fullScan = false;  // look for sidecars in every library, not only empty ones
    std::optional<std::string> butlerTaskName;

    bool operator==(const LibraryJobConfiguration&) const = default;

    [[nodiscard]] nlohmann::json toJSON() const;
    // Throws JobCodingError for a value that is not an object, a present value of the wrong
    // type, or a malformed nested record; no partial configuration is produced.
    [[nodiscard]] static LibraryJobConfiguration fromJSON(const nlohmann::json& value);

    // The JSON text kept in the scheduler database. Throws JobCodingError (notEncodable)
    // when a text is not valid UTF-8.
    [[nodiscard]] std::string encoded() const;
    // Throws JobCodingError, also for text that is not JSON.
    [[nodiscard]] static LibraryJobConfiguration decode(std::string_view text);
};

}  // namespace korvessa
