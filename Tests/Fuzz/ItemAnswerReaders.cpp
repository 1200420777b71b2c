// The fuzz readers of the library and item answers, chosen by the selector bytes from 14 on.

#include "PlexAPI/FilterContainer.h"
#include "PlexAPI/JSONDecoding.h"
#include "PlexAPI/PlaylistMediaItem.h"
#include "PlexAPI/PlexAlbum.h"
#include "PlexAPI/PlexCollection.h"
#include "PlexAPI/PlexDetailedItem.h"
#include "PlexAPI/PlexEpisode.h"
#include "PlexAPI/PlexLibrary.h"
#include "PlexAPI/PlexMediaItem.h"
#include "PlexAPI/PlexPhoto.h"
#include "PlexAPI/PlexPhotoAlbum.h"
#include "PlexAPI/PlexPlaylist.h"
#include "PlexAPI/PlexSeason.h"
#include "PlexAPI/PlexTrack.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

namespace PlexAPI = korvessa::PlexAPI;

// Aborts on a broken promise, so the fuzzer counts it as a crash.
void promise(bool kept) {
    if (!kept) std::abort();
}

// Returns nullopt only for JSONError; any other exception reaches the fuzzer as a fault.
template <typename T>
std::optional<T> decodedAnswer(std::string_view body) {
    try {
        return PlexAPI::JSONDecoding::decodeBody<T>(body);
    } catch (const PlexAPI::JSONError&) {
        return std::nullopt;
    }
}

// Paths never keep a backslash, and the views never invent entries.
void checkFilePaths(const std::vector<std::string>& paths, std::size_t mediaCount) {
    for (const std::string& path : paths) promise(path.find('\\') == std::string::npos);
    // An item without media must report no file paths. With media, the number of paths is not
    // bounded here.
    if (mediaCount == 0) promise(paths.empty());
}

void readItemDetail(std::string_view body) {
    const auto container = decodedAnswer<PlexAPI::DetailedItemContainer>(body);
    // A container without metadata is a valid answer with nothing to check.
    if (!container || !container->mediaContainer.metadata) return;
    for (const PlexAPI::PlexDetailedItem& item : *container->mediaContainer.metadata) {
        const auto all = item.allStreams();
        // Together, the three typed stream lists may never exceed allStreams, so no stream is
        // counted twice or invented.
        promise(item.videoStreams().size() + item.audioStreams().size() + item.subtitleStreams().size() <= all.size());
        const auto languages = item.audioLanguages();
        // Audio languages must be sorted with no equal neighbours, which together rule out
        // duplicates.
        promise(std::ranges::is_sorted(languages) && std::ranges::adjacent_find(languages) == languages.end());
        (void)item.isHDR();
        (void)item.hasDolbyVision();
        (void)item.hasSDHSubtitles();
        (void)item.subtitleLanguages();
        (void)item.preferenceValues();
        (void)item.roleEntries();
        // There can be no more locked field names than entries in the item's field list; a missing
        // list allows none.
        promise(item.lockedFieldNames().size() <= (item.field ? item.field->size() : 0));
        // An absent media list counts as 0, so such an item must yield no file paths.
        checkFilePaths(item.filePaths(), item.media ? item.media->size() : 0);
    }
}

void readListing(std::string_view body) {
    const auto listing = decodedAnswer<PlexAPI::ItemsContainer>(body);
    if (!listing || !listing->mediaContainer.metadata) return;
    for (const PlexAPI::PlexMediaItem& item : *listing->mediaContainer.metadata) {
        // A preferred external guid may only come from a present externalGuids list.
        if (const auto guid = item.preferredExternalGuid()) promise(item.externalGuids.has_value());
    }
}

void readEpisodes(std::string_view body) {
    const auto episodes = decodedAnswer<PlexAPI::EpisodesContainer>(body);
    if (!episodes || !episodes->mediaContainer.metadata) return;
    // Getters with discarded results only have to run without crashing or throwing; file paths get
    // the shared check.
    for (const PlexAPI::PlexEpisode& episode : *episodes->mediaContainer.metadata) {
        (void)episode.directorNames();
        (void)episode.lockedFieldNames();
        checkFilePaths(episode.filePaths(), episode.media ? episode.media->size() : 0);
    }
}

void readTracks(std::string_view body) {
    const auto tracks = decodedAnswer<PlexAPI::TracksContainer>(body);
    if (!tracks || !tracks->mediaContainer.metadata) return;
    for (const PlexAPI::PlexTrack& track : *tracks->mediaContainer.metadata) {
        (void)track.moodNames();
        (void)track.lockedFieldNames();
        checkFilePaths(track.filePaths(), track.media ? track.media->size() : 0);
    }
}

void readPhotos(std::string_view body) {
    const auto photos = decodedAnswer<PlexAPI::PhotosContainer>(body);
    if (!photos || !photos->mediaContainer.metadata) return;
    for (const PlexAPI::PlexPhoto& photo : *photos->mediaContainer.metadata) {
        (void)photo.hasCustomMetadata();
        (void)photo.autoTagNames();
        checkFilePaths(photo.filePaths(), photo.media ? photo.media->size() : 0);
    }
}

void readCollections(std::string_view body) {
    const auto collections = decodedAnswer<PlexAPI::CollectionsContainer>(body);
    if (!collections || !collections->mediaContainer.metadata) return;
    for (const PlexAPI::PlexCollection& collection : *collections->mediaContainer.metadata) {
        const auto values = collection.preferenceValues();
        // Each non-default preference must also appear in the full preference map.
        for (const auto& [id, value] : collection.nonDefaultPreferences()) promise(values.contains(id));
        (void)collection.labelNames();
        (void)collection.lockedFieldNames();
    }
}

void readPlaylistItems(std::string_view body) {
    const auto items = decodedAnswer<PlexAPI::PlaylistItemsContainer>(body);
    if (!items || !items->mediaContainer.metadata) return;
    // Playlist items are only decoded and their file path read; no promise is checked.
    for (const PlexAPI::PlaylistMediaItem& item : *items->mediaContainer.metadata) (void)item.filePath();
}

}  // namespace

// Selectors 0 to 13 pick the reader. Only readers with promises walk the metadata; the rest just
// decode. The fuzz entry only ever passes 0 to 13, so the default case is never reached from it.
void readItemAnswer(unsigned selector, std::string_view input) {
    switch (selector) {
        case 0: (void)decodedAnswer<PlexAPI::LibraryContainer>(input); break;
        case 1: readListing(input); break;
        case 2: (void)decodedAnswer<PlexAPI::FilterContainer>(input); break;
        case 3: readItemDetail(input); break;
        case 4: (void)decodedAnswer<PlexAPI::SeasonsContainer>(input); break;
        case 5: readEpisodes(input); break;
        case 6: (void)decodedAnswer<PlexAPI::AlbumsContainer>(input); break;
        case 7: readTracks(input); break;
        case 8: (void)decodedAnswer<PlexAPI::PhotoAlbumsContainer>(input); break;
        case 9: readPhotos(input); break;
        case 10: readCollections(input); break;
        case 11: (void)decodedAnswer<PlexAPI::PlaylistsContainer>(input); break;
        case 12: readPlaylistItems(input); break;
        case 13: (void)decodedAnswer<PlexAPI::CreatePlaylistResponse>(input); break;
        default: break;
    }
}
