#pragma once

#include "Foundation/RawValue.h"
#include "Jobs/CompoundJob.h"
#include "Jobs/Job.h"
#include "Jobs/LibraryInfo.h"
#include "Jobs/LibraryJobConfiguration.h"
#include "Jobs/SelectedCollection.h"
#include "Jobs/SelectedItem.h"
#include "Jobs/SelectedPlaylist.h"
#include "Jobs/SnapshotScope.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns the choices a screen collects for a library job into a job configuration or a ready
// job, and answers the library screen's questions about a snapshot. Pure: every operation
// reads its arguments only.
namespace korvessa::gui::JobBuilder {

enum class PlaylistType { video, audio, photo };

inline constexpr std::array<PlaylistType, 3> kAllPlaylistTypes{PlaylistType::video, PlaylistType::audio,
                                                               PlaylistType::photo};

// "video", "audio" or "photo": the server's playlist types.
[[nodiscard]] std::string_view toRaw(PlaylistType type) noexcept;

// A user's choices for a library job, as the screens collect them.
struct SnapshotOptions {
    bool dryRun = false;
    bool overwrite = false;
    FailurePolicy failurePolicy = FailurePolicy::stopOnFailure;  // for multi-step runs; not in the configuration
    std::optional<std::string> titleFilter;
    std::optional<std::string> serverName;
    std::optional<std::string> machineIdentifier;
    std::optional<std::string> fromMachineIdentifier;
    std::optional<std::string> fromServerName;
    bool filterToItem = false;
    std::optional<SelectedItem> selectedItem;
    bool filterToPlaylist = false;
    std::optional<SelectedPlaylist> selectedPlaylist;
    bool filterToCollection = false;
    std::optional<SelectedCollection> selectedCollection;
    std::optional<std::string> scanPath;
    std::optional<std::vector<std::string>> recreateLibraryPaths;
    bool reportToQuillory = false;
    bool fullScan = false;
    std::vector<LibraryInfo> selectedLibraries;  // in the screen's order

    bool operator==(const SnapshotOptions&) const = default;
};

// The switches, servers and paths of the options; no libraries, filters or snapshot scope,
// which the caller sets as it needs.
[[nodiscard]] LibraryJobConfiguration configuration(const SnapshotOptions& options);

// A new pending job of `type` over the options' libraries, with their filters.
[[nodiscard]] std::shared_ptr<Job> quickActionJob(JobType type, const SnapshotOptions& options);

// The distinct playlist types of the libraries, in the order video, audio, photo.
[[nodiscard]] std::vector<PlaylistType> playlistTypes(const std::vector<LibraryInfo>& libraries);

// How many steps a snapshot of `scope` over the libraries runs: one per library for items,
// collections and settings each, one per playlist type for playlists.
[[nodiscard]] std::int64_t stepCount(const std::vector<LibraryInfo>& libraries, SnapshotScope scope);

}  // namespace korvessa::gui::JobBuilder

namespace korvessa {

template <>
[[nodiscard]] std::optional<gui::JobBuilder::PlaylistType> fromRaw<gui::JobBuilder::PlaylistType>(
    std::string_view text);

}  // namespace korvessa
