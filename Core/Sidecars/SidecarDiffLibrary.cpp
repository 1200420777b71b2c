/*
 * Compares an old and a new snapshot of a photo, a collection or a playlist, and turns each
 * difference into news items. Each function makes a ChangeList keyed by the current snapshot's
 * title and group key, then calls its field comparisons in a fixed order, which becomes the order
 * of the items. The playlist comparison also reports the smart flag and the set of items, building
 * those details by hand.
 */
#include "Sidecars/CollectionSidecar.h"
#include "Sidecars/PhotoSidecar.h"
#include "Sidecars/PlaylistSidecar.h"
#include "Sidecars/SidecarChangeList.h"
#include "Sidecars/SidecarDiffReporter.h"

#include <algorithm>
#include <unordered_set>

// The photo, collection and playlist comparisons.
namespace korvessa::SidecarDiffReporter {

std::vector<NewsItem> diffPhoto(const PhotoSidecar& old, const PhotoSidecar& current, const DiffContext& context) {
    // The title falls back to the file name. Because the current snapshot supplies it, a renamed
    // photo is reported under its new title, and plexGuid groups its items.
    ChangeList changes(current.title.value_or(current.filename), current.plexGuid, context);
    changes.text("Title", old.title, current.title);
    changes.text("Sort Title", old.sortTitle, current.sortTitle);
    changes.text("Summary", old.summary, current.summary);
    changes.text("Capture Time", old.captureTime, current.captureTime);
    changes.rating("User Rating", old.userRating, current.userRating);
    changes.list("Tags", old.tags, current.tags);
    changes.list("Auto Tags", old.autoTags, current.autoTags);
    return std::move(changes).take();
}

std::vector<NewsItem> diffCollection(const CollectionSidecar& old, const CollectionSidecar& current,
                                     const DiffContext& context) {
    // An empty GUID is still used as the group key, and only an absent one falls back to the
    // rating key.
    ChangeList changes(current.title, guidOrRatingKey(current.plexGuid, current.plexRatingKey), context);
    changes.text("Title", old.title, current.title);
    changes.text("Title Sort", old.titleSort, current.titleSort);
    changes.text("Summary", old.summary, current.summary);
    changes.text("Content Rating", old.contentRating, current.contentRating);
    changes.text("Subtype", old.subtype, current.subtype);
    changes.text("Min Year", old.minYear, current.minYear);
    changes.text("Max Year", old.maxYear, current.maxYear);
    changes.integer("Child Count", old.childCount, current.childCount);
    changes.list("Labels", old.labels, current.labels);
    changes.settings(old.advancedSettings, current.advancedSettings);
    return std::move(changes).take();
}

namespace {

using ItemReference = PlaylistSidecar::PlaylistItemReference;

// The titles of the items of `from` whose keys `other` lacks, in order, repeats kept.
std::vector<std::string> playlistTitlesMissingFrom(const std::vector<ItemReference>& from,
                                                   const std::vector<ItemReference>& other) {
    // Titles are matched by rating key, so a presence check decides the result and counts do not
    // matter. If from holds A twice and other holds A once, nothing is listed.
    std::unordered_set<std::string> otherKeys;
    for (const ItemReference& item : other) otherKeys.insert(item.plexRatingKey);
    std::vector<std::string> titles;
    for (const ItemReference& item : from) {
        if (!otherKeys.contains(item.plexRatingKey)) titles.push_back(item.title);
    }
    return titles;
}

}  // namespace

std::vector<NewsItem> diffPlaylist(const PlaylistSidecar& old, const PlaylistSidecar& current,
                                   const DiffContext& context) {
    ChangeList changes(current.title, guidOrRatingKey(current.plexGuid, current.plexRatingKey), context);
    changes.text("Title", old.title, current.title);
    changes.text("Summary", old.summary, current.summary);
    changes.text("Playlist Type", old.playlistType, current.playlistType);
    changes.integer("Item Count", old.itemCount, current.itemCount);
    // ChangeList has no comparison for a bool, so the detail is filled by hand with "true" or
    // "false".
    if (old.isSmart != current.isSmart) {
        NewsItemDetail detail;
        detail.fieldName = "Smart";
        detail.oldValue = old.isSmart ? "true" : "false";
        detail.newValue = current.isSmart ? "true" : "false";
        changes.add("Smart flag", std::move(detail));
    }

    // The four-iterator std::equal also compares the lengths. Only the rating keys are compared,
    // so a change to an item's title alone does not count.
    const bool sameOrder =
        std::equal(old.items.begin(), old.items.end(), current.items.begin(), current.items.end(),
                   [](const ItemReference& a, const ItemReference& b) { return a.plexRatingKey == b.plexRatingKey; });
    // When the keys are not in the same order, added and removed are worked out. With old [A, B]
    // and current [B, C], the result is added [C] and removed [A].
    if (!sameOrder) {
        std::vector<std::string> added = playlistTitlesMissingFrom(current.items, old.items);
        std::vector<std::string> removed = playlistTitlesMissingFrom(old.items, current.items);
        // Going from [A] to [A, A] also ends here with no item, since neither list lacks a key the
        // other has.
        if (!added.empty() || !removed.empty()) {  // a reordering alone is no change
            NewsItemDetail detail;
            detail.fieldName = "Items";
            // Only a list with entries is set on the detail, so an item with only additions has no
            // removed list.
            if (!added.empty()) detail.added = std::move(added);
            if (!removed.empty()) detail.removed = std::move(removed);
            changes.add("Playlist items", std::move(detail));
        }
    }
    return std::move(changes).take();
}

}  // namespace korvessa::SidecarDiffReporter
