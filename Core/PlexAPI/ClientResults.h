#pragma once

#include "PlexAPI/PlexDetailedItem.h"
#include "PlexAPI/PlexMediaItem.h"
#include "PlexAPI/PlexPhotoAlbum.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// One page of a section's items and the size of the whole listing: "totalSize" when the server
// reported it, else the page's own count. Without a reported total, a full page may well be
// followed by more.
struct LibraryItemsPage {
    std::vector<PlexMediaItem> items;
    int64_t total = 0;
    bool totalReported = false;
};

// One page of a photo section's albums and the size of the whole listing, as above.
struct PhotoAlbumsPage {
    std::vector<PlexPhotoAlbum> albums;
    int64_t total = 0;
    bool totalReported = false;
};

// An item's detail together with the item's object exactly as the server sent it, compact JSON,
// for readers of keys the records do not model.
struct DetailedItemWithJSON {
    PlexDetailedItem item;
    std::string rawJSON;
};

// What a preference update could not apply, and whether it had to heal itself to get there.
// Unapplied keys are a failed write: callers report them.
struct [[nodiscard]] PreferenceUpdateResult {
    std::vector<std::string> unappliedKeys;
    bool selfHealed = false;

    bool operator==(const PreferenceUpdateResult&) const = default;
};

}  // namespace korvessa::PlexAPI
