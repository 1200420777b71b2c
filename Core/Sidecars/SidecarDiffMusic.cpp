/*
 * Compares the earlier and the just-built artist, album and track sidecars field by field and
 * returns one news item per difference. Each function builds a ChangeList with the current title
 * as subject and a group key from guidOrRatingKey. It then calls the comparisons in a fixed
 * sequence, and each call appends at most one item, so items come out in call order. The three
 * kinds compare different fields: only the artist has counts of albums, countries and similar
 * artists, and the track compares no settings.
 */
#include "Sidecars/AlbumSidecar.h"
#include "Sidecars/ArtistSidecar.h"
#include "Sidecars/SidecarChangeList.h"
#include "Sidecars/SidecarDiffReporter.h"
#include "Sidecars/TrackSidecar.h"

// The artist, album and track comparisons; their field orders differ on purpose.
namespace korvessa::SidecarDiffReporter {

std::vector<NewsItem> diffArtist(const ArtistSidecar& old, const ArtistSidecar& current, const DiffContext& context) {
    // The subject is the current title, so a renamed artist is reported under its new name and the
    // old name shows only in the Title item.
    ChangeList changes(current.title, guidOrRatingKey(current.plexGuid, current.plexRatingKey), context);
    changes.text("Title", old.title, current.title);
    changes.text("Sort Title", old.sortTitle, current.sortTitle);
    changes.text("Summary", old.summary, current.summary);
    // Ratings compare exactly and print with one decimal, so absent against 0.0 still yields an
    // item.
    changes.rating("User Rating", old.userRating, current.userRating);
    changes.integer("Album Count", old.albumCount, current.albumCount);
    changes.integer("Track Count", old.trackCount, current.trackCount);
    // Lists compare as sets of composed texts, so reordering or repeating an entry yields no item.
    changes.list("Genres", old.genres, current.genres);
    changes.list("Styles", old.styles, current.styles);
    changes.list("Moods", old.moods, current.moods);
    changes.list("Country", old.country, current.country);
    changes.list("Collections", old.collections, current.collections);
    changes.list("Similar Artists", old.similarArtists, current.similarArtists);
    changes.list("Labels", old.labels, current.labels);
    // An absent settings map counts as empty, so absent against {} yields no item.
    changes.settings(old.advancedSettings, current.advancedSettings);
    return std::move(changes).take();
}

// Same scheme as the artist, with Year in place of Album Count and without Country or Similar
// Artists.
std::vector<NewsItem> diffAlbum(const AlbumSidecar& old, const AlbumSidecar& current, const DiffContext& context) {
    ChangeList changes(current.title, guidOrRatingKey(current.plexGuid, current.plexRatingKey), context);
    changes.text("Title", old.title, current.title);
    changes.text("Sort Title", old.sortTitle, current.sortTitle);
    changes.text("Summary", old.summary, current.summary);
    changes.rating("User Rating", old.userRating, current.userRating);
    changes.integer("Year", old.year, current.year);
    changes.integer("Track Count", old.trackCount, current.trackCount);
    changes.list("Genres", old.genres, current.genres);
    changes.list("Styles", old.styles, current.styles);
    changes.list("Moods", old.moods, current.moods);
    changes.list("Collections", old.collections, current.collections);
    changes.list("Labels", old.labels, current.labels);
    changes.settings(old.advancedSettings, current.advancedSettings);
    return std::move(changes).take();
}

// Tracks skip Sort Title, Summary, Styles, Labels and settings, and list Moods before Genres.
std::vector<NewsItem> diffTrack(const TrackSidecar& old, const TrackSidecar& current, const DiffContext& context) {
    ChangeList changes(current.title, guidOrRatingKey(current.plexGuid, current.plexRatingKey), context);
    changes.text("Title", old.title, current.title);
    changes.rating("User Rating", old.userRating, current.userRating);
    changes.integer("Track Number", old.trackNumber, current.trackNumber);
    changes.integer("Year", old.year, current.year);
    changes.integer("Duration", old.duration, current.duration);
    changes.list("Moods", old.moods, current.moods);
    changes.list("Genres", old.genres, current.genres);
    changes.list("Collections", old.collections, current.collections);
    return std::move(changes).take();
}

}  // namespace korvessa::SidecarDiffReporter
