#pragma once

#include "Scheduler/NewsItem.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvessa {

struct AlbumSidecar;
struct ArtistSidecar;
struct CollectionSidecar;
struct EpisodeSidecar;
struct PhotoSidecar;
struct PlaylistSidecar;
struct SeasonSidecar;
struct ShowSidecar;
struct Sidecar;
struct TrackSidecar;

// Compares the sidecar about to be overwritten with the one just built from the server and
// turns each difference into a news item ("metadataChange", "info"): what changed on the
// server since the last snapshot. Pure operations; each call returns its items in the order
// of its fields, empty when nothing that is compared differs.
namespace SidecarDiffReporter {

// Travels with one comparison into its items.
struct DiffContext {
    std::optional<std::string> serverId;
    std::optional<std::string> serverName;
    std::optional<std::string> libraryName;
    std::optional<std::string> jobRunId;
    std::string source;                        // the job that found the change, e.g. "Export: Movies"
    std::optional<std::string> parentContext;  // appended to every title as " (<parent>)"
    std::optional<std::string> editionTitle;   // appended to a show's group key

    bool operator==(const DiffContext&) const = default;
};

// A cast member as the cast comparison takes it.
struct CastEntry {
    std::string actor;
    std::optional<std::string> role;

    bool operator==(const CastEntry&) const = default;
};

using Settings = std::map<std::string, std::string>;

// `old` is the earlier sidecar as read back, `current` the one just built.
[[nodiscard]] std::vector<NewsItem> diffMovie(const Sidecar& old, const Sidecar& current, const DiffContext& context);
[[nodiscard]] std::vector<NewsItem> diffShow(const ShowSidecar& old, const ShowSidecar& current,
                                             const DiffContext& context);
[[nodiscard]] std::vector<NewsItem> diffSeason(const SeasonSidecar& old, const SeasonSidecar& current,
                                               const DiffContext& context);
[[nodiscard]] std::vector<NewsItem> diffEpisode(const EpisodeSidecar& old, const EpisodeSidecar& current,
                                                const DiffContext& context);
[[nodiscard]] std::vector<NewsItem> diffArtist(const ArtistSidecar& old, const ArtistSidecar& current,
                                               const DiffContext& context);
[[nodiscard]] std::vector<NewsItem> diffAlbum(const AlbumSidecar& old, const AlbumSidecar& current,
                                              const DiffContext& context);
[[nodiscard]] std::vector<NewsItem> diffTrack(const TrackSidecar& old, const TrackSidecar& current,
                                              const DiffContext& context);
[[nodiscard]] std::vector<NewsItem> diffPhoto(const PhotoSidecar& old, const PhotoSidecar& current,
                                              const DiffContext& context);
[[nodiscard]] std::vector<NewsItem> diffCollection(const CollectionSidecar& old, const CollectionSidecar& current,
                                                   const DiffContext& context);
[[nodiscard]] std::vector<NewsItem> diffPlaylist(const PlaylistSidecar& old, const PlaylistSidecar& current,
                                                 const DiffContext& context);

// `text` + " {edition-<edition>}" when the context carries a non-empty edition title.
[[nodiscard]] std::string groupKeyWithEdition(const std::string& text, const DiffContext& context);

// At most one item: the entries only in `current` as added, those only in `old` as removed
// (each in its list's order, repeats kept); none when both hold the same set of entries.
[[nodiscard]] std::vector<NewsItem> diffStringList(const std::string& field, const std::vector<std::string>& old,
                                                   const std::vector<std::string>& current, const std::string& title,
                                                   const std::string& groupKey, const DiffContext& context);
// At most one item, members keyed by actor and role; "<actor> as <role>" or the actor alone.
[[nodiscard]] std::vector<NewsItem> diffCast(const std::vector<CastEntry>& old, const std::vector<CastEntry>& current,
                                             const std::string& title, const std::string& groupKey,
                                             const DiffContext& context);
// At most one item listing "<name>: <old> -> <new>" per changed setting, by name, joined
// with "; "; an absent map counts as empty and a missing value shows as "(none)".
[[nodiscard]] std::vector<NewsItem> diffAdvancedSettings(const std::optional<Settings>& old,
                                                         const std::optional<Settings>& current,
                                                         const std::string& title, const std::string& groupKey,
                                                         const DiffContext& context);

}  // namespace SidecarDiffReporter

}  // namespace korvessa
