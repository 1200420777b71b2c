#pragma once

#include "PlexAPI/MetadataUpdate.h"

namespace korvessa {

struct AlbumSidecar;
struct ArtistSidecar;
struct EpisodeSidecar;
struct PhotoSidecar;
struct SeasonSidecar;
struct ShowSidecar;
struct Sidecar;
struct TrackSidecar;

// The metadata edit that puts a snapshot back: the sidecar's fields copied unchanged (a
// list always, an optional field only when present), its locked field names as a set.
// These live with the sidecars so that the client does not depend on the snapshot formats.
[[nodiscard]] PlexAPI::MetadataUpdate metadataUpdate(const Sidecar& sidecar);
[[nodiscard]] PlexAPI::MetadataUpdate metadataUpdate(const ShowSidecar& sidecar);
[[nodiscard]] PlexAPI::MetadataUpdate metadataUpdate(const EpisodeSidecar& sidecar);
[[nodiscard]] PlexAPI::MetadataUpdate metadataUpdate(const SeasonSidecar& sidecar);
[[nodiscard]] PlexAPI::MetadataUpdate metadataUpdate(const ArtistSidecar& sidecar);
[[nodiscard]] PlexAPI::MetadataUpdate metadataUpdate(const AlbumSidecar& sidecar);
[[nodiscard]] PlexAPI::MetadataUpdate metadataUpdate(const TrackSidecar& sidecar);
[[nodiscard]] PlexAPI::MetadataUpdate metadataUpdate(const PhotoSidecar& sidecar);

}  // namespace korvessa
