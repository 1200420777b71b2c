/*
 * Turns each kind of sidecar into the PlexAPI::MetadataUpdate that restores it, with one overload
 * per kind. Two templates hold the fields shared by video-like records (Sidecar and ShowSidecar)
 * and by music records (artists and albums). The overloads for those kinds start from a template
 * and add their own fields. Episodes, seasons, tracks and photos fill a smaller update by hand.
 * Every overload passes the locked names through lockSet, so an update carries locks only when its
 * sidecar recorded a list.
 */
#include "Sidecars/SidecarMetadataUpdate.h"

#include "Sidecars/AlbumSidecar.h"
#include "Sidecars/ArtistSidecar.h"
#include "Sidecars/EpisodeSidecar.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/SeasonSidecar.h"
#include "Sidecars/ShowSidecar.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/TrackSidecar.h"

namespace korvessa {

using PlexAPI::MetadataUpdate;

namespace {

// Duplicate names collapse; a sidecar without the list writes no lock flag at all.
std::optional<std::set<std::string>> lockSet(const std::optional<std::vector<std::string>>& names) {
    // A missing list stays missing rather than becoming an empty set, which keeps "no record of
    // locks" apart from "nothing locked". Example: ["title", "summary", "title"] becomes
    // {"summary", "title"}.
    if (!names) return std::nullopt;
    return std::set<std::string>(names->begin(), names->end());
}

// The fields every video-like item shares.
template <typename VideoSidecar>
MetadataUpdate videoUpdate(const VideoSidecar& sidecar) {
    // VideoSidecar must have every member read below; anything not set here keeps MetadataUpdate's
    // default.
    MetadataUpdate update;
    update.title = sidecar.title;
    update.originalTitle = sidecar.originalTitle;
    update.sortTitle = sidecar.sortTitle;
    update.editionTitle = sidecar.editionTitle;
    update.summary = sidecar.summary;
    update.tagline = sidecar.tagline;
    update.contentRating = sidecar.contentRating;
    update.studio = sidecar.studio;
    update.originallyAvailableAt = sidecar.originallyAvailableAt;
    update.userRating = sidecar.userRating;
    update.genres = sidecar.genres;
    update.collections = sidecar.collections;
    update.labels = sidecar.labels;
    update.advancedSettings = sidecar.advancedSettings;
    update.lockedFields = lockSet(sidecar.lockedFields);
    return update;
}

// The fields artists and albums share.
template <typename MusicSidecar>
MetadataUpdate musicUpdate(const MusicSidecar& sidecar) {
    // Artists add their country and similar artists after this call; albums use it as is.
    MetadataUpdate update;
    update.title = sidecar.title;
    update.sortTitle = sidecar.sortTitle;
    update.summary = sidecar.summary;
    update.userRating = sidecar.userRating;
    update.genres = sidecar.genres;
    update.collections = sidecar.collections;
    update.labels = sidecar.labels;
    update.styles = sidecar.styles;
    update.moods = sidecar.moods;
    update.advancedSettings = sidecar.advancedSettings;
    update.lockedFields = lockSet(sidecar.lockedFields);
    return update;
}

}  // namespace

MetadataUpdate metadataUpdate(const Sidecar& sidecar) {
    // Movies take the whole video set, then add the credits and countries that shows do not carry.
    MetadataUpdate update = videoUpdate(sidecar);
    update.directors = sidecar.directors;
    update.writers = sidecar.writers;
    update.countries = sidecar.countries;
    return update;
}

MetadataUpdate metadataUpdate(const ShowSidecar& sidecar) { return videoUpdate(sidecar); }

MetadataUpdate metadataUpdate(const EpisodeSidecar& sidecar) {
    // Episodes restore only this subset; sort title, genres and the rest stay at MetadataUpdate's
    // defaults.
    MetadataUpdate update;
    update.title = sidecar.title;
    update.summary = sidecar.summary;
    update.contentRating = sidecar.contentRating;
    update.originallyAvailableAt = sidecar.originallyAvailableAt;
    update.directors = sidecar.directors;
    update.writers = sidecar.writers;
    update.lockedFields = lockSet(sidecar.lockedFields);
    return update;
}

MetadataUpdate metadataUpdate(const SeasonSidecar& sidecar) {
    MetadataUpdate update;
    update.title = sidecar.title;
    update.summary = sidecar.summary;
    update.advancedSettings = sidecar.advancedSettings;
    update.lockedFields = lockSet(sidecar.lockedFields);
    return update;
}

MetadataUpdate metadataUpdate(const ArtistSidecar& sidecar) {
    MetadataUpdate update = musicUpdate(sidecar);
    // The artist record keeps a member named country, copied into the update's countries.
    update.countries = sidecar.country;
    update.similarArtists = sidecar.similarArtists;
    return update;
}

MetadataUpdate metadataUpdate(const AlbumSidecar& sidecar) { return musicUpdate(sidecar); }

MetadataUpdate metadataUpdate(const TrackSidecar& sidecar) {
    MetadataUpdate update;
    update.title = sidecar.title;
    update.userRating = sidecar.userRating;
    update.genres = sidecar.genres;
    update.collections = sidecar.collections;
    update.moods = sidecar.moods;
    update.lockedFields = lockSet(sidecar.lockedFields);
    return update;
}

MetadataUpdate metadataUpdate(const PhotoSidecar& sidecar) {
    MetadataUpdate update;
    update.title = sidecar.title;
    update.sortTitle = sidecar.sortTitle;
    update.summary = sidecar.summary;
    // Photos have no release date; their capture time is restored into originallyAvailableAt.
    update.originallyAvailableAt = sidecar.captureTime;
    update.userRating = sidecar.userRating;
    update.lockedFields = lockSet(sidecar.lockedFields);
    return update;
}

}  // namespace korvessa
