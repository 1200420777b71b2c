/*
 * Compares the earlier and the just-built movie, show, season and episode sidecars and returns one
 * news item per difference, in the order the comparisons are called. Each function first picks a
 * subject and a group key and gives them to a ChangeList; every following call appends at most one
 * item. Movies and shows share most fields, and shows add season and episode counts and an edition
 * suffix on the group key. Seasons and episodes take their group key from the parent context when
 * one is given, so their items group under their show.
 */
#include "Sidecars/EpisodeSidecar.h"
#include "Sidecars/SeasonSidecar.h"
#include "Sidecars/ShowSidecar.h"
#include "Sidecars/Sidecar.h"
#include "Sidecars/SidecarChangeList.h"
#include "Sidecars/SidecarDiffReporter.h"

// The movie, show, season and episode comparisons: which fields, in which order, under
// which labels.
namespace korvessa::SidecarDiffReporter {

// Each call adds at most one item, so a movie yields at most one item per field compared.
std::vector<NewsItem> diffMovie(const Sidecar& old, const Sidecar& current, const DiffContext& context) {
    ChangeList changes(current.title, guidOrRatingKey(current.plexGuid, current.plexRatingKey), context);
    changes.text("Title", old.title, current.title);
    changes.text("Original Title", old.originalTitle, current.originalTitle);
    changes.text("Sort Title", old.sortTitle, current.sortTitle);
    changes.integer("Year", old.year, current.year);
    changes.text("Summary", old.summary, current.summary);
    changes.text("Tagline", old.tagline, current.tagline);
    changes.text("Content Rating", old.contentRating, current.contentRating);
    changes.text("Studio", old.studio, current.studio);
    changes.text("Originally Available At", old.originallyAvailableAt, current.originallyAvailableAt);
    changes.rating("Rating", old.rating, current.rating);
    changes.rating("Audience Rating", old.audienceRating, current.audienceRating);
    changes.rating("User Rating", old.userRating, current.userRating);
    changes.list("Genres", old.genres, current.genres);
    changes.list("Directors", old.directors, current.directors);
    changes.list("Writers", old.writers, current.writers);
    changes.list("Countries", old.countries, current.countries);
    changes.list("Collections", old.collections, current.collections);
    changes.list("Labels", old.labels, current.labels);
    // Both sides pass through castEntries so the cast comparison works on actor and role pairs.
    changes.cast(castEntries(old.cast), castEntries(current.cast));
    changes.settings(old.advancedSettings, current.advancedSettings);
    return std::move(changes).take();
}

std::vector<NewsItem> diffShow(const ShowSidecar& old, const ShowSidecar& current, const DiffContext& context) {
    // The edition suffix keeps editions of one show apart, e.g. key "X" with edition "Extended"
    // groups as "X {edition-Extended}".
    ChangeList changes(current.title,
                       groupKeyWithEdition(guidOrRatingKey(current.plexGuid, current.plexRatingKey), context), context);
    changes.text("Title", old.title, current.title);
    changes.text("Original Title", old.originalTitle, current.originalTitle);
    changes.text("Sort Title", old.sortTitle, current.sortTitle);
    changes.integer("Year", old.year, current.year);
    changes.text("Summary", old.summary, current.summary);
    changes.text("Tagline", old.tagline, current.tagline);
    changes.text("Content Rating", old.contentRating, current.contentRating);
    changes.text("Studio", old.studio, current.studio);
    changes.text("Originally Available At", old.originallyAvailableAt, current.originallyAvailableAt);
    changes.rating("Rating", old.rating, current.rating);
    changes.rating("Audience Rating", old.audienceRating, current.audienceRating);
    changes.rating("User Rating", old.userRating, current.userRating);
    // Counts are compared only for shows, not movies.
    changes.integer("Season Count", old.seasonCount, current.seasonCount);
    changes.integer("Episode Count", old.episodeCount, current.episodeCount);
    changes.list("Genres", old.genres, current.genres);
    changes.list("Collections", old.collections, current.collections);
    changes.list("Labels", old.labels, current.labels);
    changes.cast(castEntries(old.cast), castEntries(current.cast));
    changes.settings(old.advancedSettings, current.advancedSettings);
    return std::move(changes).take();
}

std::vector<NewsItem> diffSeason(const SeasonSidecar& old, const SeasonSidecar& current, const DiffContext& context) {
    // The parent context, when given, becomes the group key, so season items group with their
    // show; otherwise the rating key is used.
    ChangeList changes(current.title, context.parentContext.value_or(current.plexRatingKey), context);
    changes.text("Title", old.title, current.title);
    changes.text("Summary", old.summary, current.summary);
    changes.integer("Season Number", old.seasonNumber, current.seasonNumber);
    changes.integer("Episode Count", old.episodeCount, current.episodeCount);
    changes.settings(old.advancedSettings, current.advancedSettings);
    return std::move(changes).take();
}

std::vector<NewsItem> diffEpisode(const EpisodeSidecar& old, const EpisodeSidecar& current,
                                  const DiffContext& context) {
    // With a show title the subject reads, for example, "Lost — Pilot"; without one it is the
    // episode title alone.
    const std::string subject = current.showTitle ? *current.showTitle + " \u2014 " + current.title : current.title;
    // The group key falls back from the parent context to the show title to the rating key.
    const std::string groupKey =
        context.parentContext ? *context.parentContext : current.showTitle.value_or(current.plexRatingKey);
    ChangeList changes(subject, groupKey, context);
    // Episodes compare no ratings, cast, genres or settings; only the fields below.
    changes.text("Title", old.title, current.title);
    changes.text("Summary", old.summary, current.summary);
    changes.text("Content Rating", old.contentRating, current.contentRating);
    changes.text("Originally Available At", old.originallyAvailableAt, current.originallyAvailableAt);
    changes.integer("Season Number", old.seasonNumber, current.seasonNumber);
    changes.integer("Episode Number", old.episodeNumber, current.episodeNumber);
    changes.integer("Duration", old.duration, current.duration);
    changes.list("Directors", old.directors, current.directors);
    changes.list("Writers", old.writers, current.writers);
    return std::move(changes).take();
}

}  // namespace korvessa::SidecarDiffReporter
