#pragma once

#include "Support/FakeSetting.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace korvessa::testing {

// One stream of a media file, with the keys the server sends for it.
struct FakeStream {
    int64_t streamType = 1;  // 1 video, 2 audio, 3 subtitle
    std::string codec{};
    std::string languageTag{};
    std::string language{};
    std::string displayTitle{};
    std::string colorTrc{};
    bool dolbyVision = false;
    bool hearingImpaired = false;
    bool forced = false;
};

struct FakeMediaPart {
    std::string file{};  // the path as the server sees it
    int64_t size = 0;
    std::vector<FakeStream> streams{};
};

struct FakeMediaVersion {
    std::string videoResolution{};
    std::string container{};
    int64_t duration = 0;
    std::vector<FakeMediaPart> parts{};
};

// One item of the fake server: a movie, show, season, episode, artist, album, track, photo album,
// photo, collection or playlist, with what an edit can change.
struct FakeMediaItem {
    std::string ratingKey{};
    std::string sectionKey{};  // empty for playlists
    std::string type{};        // the server's type text: "movie", "episode", "collection", "playlist"
    std::string parentKey{};   // the show of a season, the season of an episode, the album of a track...
    std::string title{};
    std::map<std::string, std::string> texts{};  // "summary", "titleSort", "studio", "originallyAvailableAt"...
    std::map<std::string, int64_t> numbers{};    // "year", "index", "duration", "addedAt"...
    std::map<std::string, double> reals{};       // "rating", "audienceRating", "userRating"
    std::map<std::string, std::vector<std::string>> tags{};    // by the server's list key: "Genre", "Label"
    std::vector<std::pair<std::string, std::string>> roles{};  // actor and part
    std::vector<std::string> guids{};                          // "imdb://tt0113277"
    std::vector<std::string> locations{};
    std::vector<FakeMediaVersion> media{};
    std::set<std::string> lockedFields{};
    std::vector<FakeSetting> preferences{};
    std::vector<std::string> members{};           // collections and playlists: member keys in order
    std::map<std::string, std::string> images{};  // uploads: element ("posters") to the bytes sent
    bool smart = false;                           // collections and playlists
};

// Every item the fake server knows, in the order they were added (the listing order).
struct FakeMediaItems {
    std::vector<FakeMediaItem> items{};

    [[nodiscard]] FakeMediaItem* find(const std::string& ratingKey);
    [[nodiscard]] const FakeMediaItem* find(const std::string& ratingKey) const;
    // The next free rating key above every key in use.
    [[nodiscard]] std::string nextRatingKey() const;
    FakeMediaItem& add(FakeMediaItem item);
    // Removes the item; collections and playlists lose it as a member.
    bool remove(const std::string& ratingKey);

    // A section's top-level items of one type, in order ("movie", "show", "artist", "photo" albums).
    [[nodiscard]] std::vector<const FakeMediaItem*> ofSection(const std::string& sectionKey,
                                                              const std::string& type) const;
    // The items whose parent is `ratingKey`, in order; for a collection or playlist its members.
    [[nodiscard]] std::vector<const FakeMediaItem*> childrenOf(const std::string& ratingKey) const;
    // The leaves below a show (its episodes) or an artist (its tracks), season by season.
    [[nodiscard]] std::vector<const FakeMediaItem*> leavesOf(const std::string& ratingKey) const;

    // The item as the server describes it: in listings (without preferences, cast or extras,
    // external identifiers only when asked for) and in its own detail.
    [[nodiscard]] nlohmann::json listingJSON(const FakeMediaItem& item, bool includeGuids) const;
    [[nodiscard]] nlohmann::json detailJSON(const FakeMediaItem& item, bool includePreferences, bool includeGuids,
                                            bool includeExtras) const;

    // Movies, shows with seasons and episodes, music, photos, two collections and two playlists
    // for the sections "1" (films), "2" (shows), "3" (music) and "4" (photos).
    [[nodiscard]] static FakeMediaItems demo();
    // Adds `count` generated movies with external identifiers to a section, keys from `firstKey`.
    void addGeneratedMovies(const std::string& sectionKey, int count, int64_t firstKey);
};

// Applies an edit's query items ("title.value", "genre[0].tag.tag", "label.locked") to the item;
// a tag list that the edit names is replaced by the tags it sends. Returns false, changing
// nothing, when an item names a field the fake does not know.
bool applyEdit(FakeMediaItem& item, const std::vector<std::pair<std::string, std::string>>& queryItems);

}  // namespace korvessa::testing
