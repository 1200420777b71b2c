#pragma once

#include "PlexAPI/PlexIntOrString.h"
#include "PlexAPI/PlexStringOrNumber.h"
#include "PlexAPI/PreferenceSetting.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// The full detail of one item (movie, show, season, episode, artist, album, track, photo or
// collection) as "/library/metadata/{ratingKey}" describes it. Decode-only. Its nested Media,
// Tag and Field records are shared with the season, episode, track, photo and collection records.
struct PlexDetailedItem {
    struct Tag {
        std::string tag;

        [[nodiscard]] static Tag fromJSON(const nlohmann::json& value);
    };

    // One cast entry: the person and the part played.
    struct Role {
        std::string tag;
        std::optional<std::string> role;

        [[nodiscard]] static Role fromJSON(const nlohmann::json& value);
    };

    // The lock state of one metadata field. "locked" is read leniently and never fails: true or
    // false, else a whole number (non-zero is locked), else not locked.
    struct Field {
        bool locked = false;
        std::string name;

        [[nodiscard]] static Field fromJSON(const nlohmann::json& value);
    };

    struct ExternalGuid {
        std::string id;  // scheme, "://" and the identifier: "tmdb://603"

        [[nodiscard]] static ExternalGuid fromJSON(const nlohmann::json& value);
    };

    struct Location {
        std::optional<std::string> path;

        [[nodiscard]] static Location fromJSON(const nlohmann::json& value);
    };

    struct Extra {
        std::optional<std::string> ratingKey;
        std::optional<std::string> type;
        std::optional<std::string> subtype;
        std::optional<std::string> title;

        [[nodiscard]] static Extra fromJSON(const nlohmann::json& value);
    };

    struct ExtrasContainer {
        std::optional<int64_t> size;
        std::optional<std::vector<Extra>> metadata;  // key "Metadata"

        [[nodiscard]] static ExtrasContainer fromJSON(const nlohmann::json& value);
    };

    struct ItemPreferences {
        using Setting = PreferenceSetting;

        std::optional<std::vector<Setting>> setting;  // key "Setting"

        [[nodiscard]] static ItemPreferences fromJSON(const nlohmann::json& value);
    };

    // One video (streamType 1), audio (2) or subtitle (3) stream of a file. The four flags and the
    // frame rate are lenient: present keys never fail, missing or null ones are absent.
    struct Stream {
        std::optional<int64_t> id;
        std::optional<int64_t> streamType;
        std::optional<std::string> codec;
        std::optional<std::string> displayTitle;
        std::optional<std::string> extendedDisplayTitle;
        std::optional<std::string> language;
        std::optional<std::string> languageTag;
        std::optional<std::string> languageCode;
        std::optional<int64_t> bitrate;
        std::optional<int64_t> channels;
        std::optional<std::string> audioChannelLayout;
        std::optional<std::string> profile;
        std::optional<int64_t> bitDepth;
        std::optional<int64_t> samplingRate;
        std::optional<int64_t> width;
        std::optional<int64_t> height;
        std::optional<std::string> colorTrc;
        std::optional<std::string> colorPrimaries;
        std::optional<PlexIntOrString> DOVIPresent;
        std::optional<int64_t> DOVIProfile;
        std::optional<PlexStringOrNumber> frameRate;
        std::optional<std::string> scanType;
        std::optional<std::string> format;
        std::optional<PlexIntOrString> forced;
        std::optional<PlexIntOrString> hearingImpaired;
        std::optional<PlexIntOrString> closedCaptions;

        [[nodiscard]] static Stream fromJSON(const nlohmann::json& value);
    };

    // One file of a media version; `file` is the path as the server sees it (maybe with backslashes).
    struct Part {
        std::optional<int64_t> id;
        std::optional<std::string> key;
        std::optional<int64_t> duration;
        std::optional<std::string> file;
        std::optional<int64_t> size;
        std::optional<std::string> container;
        std::optional<std::vector<Stream>> stream;  // key "Stream"

        [[nodiscard]] static Part fromJSON(const nlohmann::json& value);
    };

    // One media version of the item.
    struct Media {
        std::optional<int64_t> id;
        std::optional<int64_t> duration;
        std::optional<int64_t> bitrate;
        std::optional<int64_t> width;
        std::optional<int64_t> height;
        std::optional<double> aspectRatio;
        std::optional<int64_t> audioChannels;
        std::optional<std::string> audioCodec;
        std::optional<std::string> audioProfile;
        std::optional<std::string> videoCodec;
        std::optional<std::string> videoResolution;
        std::optional<std::string> container;
        std::optional<std::string> videoFrameRate;
        std::optional<std::vector<Part>> part;  // key "Part"

        [[nodiscard]] static Media fromJSON(const nlohmann::json& value);
    };

    // A cast entry as the views hand it out.
    struct RoleEntry {
        std::string name;
        std::optional<std::string> role;

        bool operator==(const RoleEntry&) const = default;
    };

    std::string ratingKey;
    std::string key;
    std::optional<std::string> guid;
    std::string type;
    std::string title;
    std::optional<std::string> parentTitle;
    std::optional<std::string> grandparentTitle;
    std::optional<int64_t> index;
    std::optional<int64_t> parentIndex;
    std::optional<std::string> originalTitle;
    std::optional<std::string> sortTitle;  // key "titleSort"
    std::optional<std::string> editionTitle;
    std::optional<std::string> summary;
    std::optional<std::string> tagline;
    std::optional<int64_t> year;
    std::optional<std::string> thumb;
    std::optional<std::string> art;
    std::optional<int64_t> addedAt;
    std::optional<int64_t> updatedAt;
    std::optional<std::string> contentRating;
    std::optional<std::string> studio;
    std::optional<std::string> originallyAvailableAt;
    std::optional<double> rating;
    std::optional<std::string> ratingImage;
    std::optional<double> audienceRating;
    std::optional<std::string> audienceRatingImage;
    std::optional<double> userRating;
    std::optional<int64_t> viewCount;
    std::optional<int64_t> viewOffset;
    std::optional<int64_t> lastViewedAt;
    std::optional<int64_t> lastRatedAt;
    std::optional<int64_t> duration;
    std::optional<int64_t> childCount;
    std::optional<int64_t> leafCount;
    std::optional<std::vector<Tag>> genre;           // key "Genre"
    std::optional<std::vector<Tag>> director;        // key "Director"
    std::optional<std::vector<Tag>> writer;          // key "Writer"
    std::optional<std::vector<Tag>> country;         // key "Country"
    std::optional<std::vector<Tag>> collection;      // key "Collection"
    std::optional<std::vector<Tag>> label;           // key "Label"
    std::optional<std::vector<Tag>> style;           // key "Style"
    std::optional<std::vector<Tag>> mood;            // key "Mood"
    std::optional<std::vector<Tag>> similar;         // key "Similar"
    std::optional<std::vector<Role>> role;           // key "Role"
    std::optional<std::vector<Media>> media;         // key "Media"
    std::optional<ExtrasContainer> extras;           // key "Extras"
    std::optional<ItemPreferences> preferences;      // key "Preferences"
    std::optional<std::vector<Field>> field;         // key "Field"
    std::optional<std::vector<ExternalGuid>> guids;  // key "Guid"
    std::optional<std::vector<Location>> locations;  // key "Location"

    [[nodiscard]] static PlexDetailedItem fromJSON(const nlohmann::json& value);

    // Views computed from the record on every call; none fails.
    [[nodiscard]] std::set<std::string> lockedFieldNames() const;
    [[nodiscard]] std::vector<std::string> collectionNames() const;
    [[nodiscard]] std::vector<std::string> genreNames() const;
    [[nodiscard]] std::vector<std::string> directorNames() const;
    [[nodiscard]] std::vector<std::string> writerNames() const;
    [[nodiscard]] std::vector<std::string> countryNames() const;
    [[nodiscard]] std::vector<std::string> labelNames() const;
    [[nodiscard]] std::vector<std::string> styleNames() const;
    [[nodiscard]] std::vector<std::string> moodNames() const;
    [[nodiscard]] std::vector<std::string> similarNames() const;
    [[nodiscard]] std::vector<RoleEntry> roleEntries() const;
    // Each setting's value, else its default; settings with neither are left out.
    [[nodiscard]] std::map<std::string, std::string> preferenceValues() const;
    // Every stream of every part of every media version, in order.
    [[nodiscard]] std::vector<Stream> allStreams() const;
    [[nodiscard]] std::vector<Stream> videoStreams() const;
    [[nodiscard]] std::vector<Stream> audioStreams() const;
    [[nodiscard]] std::vector<Stream> subtitleStreams() const;
    [[nodiscard]] bool hasDolbyVision() const;
    [[nodiscard]] bool isHDR() const;
    [[nodiscard]] bool hasSDHSubtitles() const;
    // Distinct languages (language tag, else language name), sorted by code points.
    [[nodiscard]] std::vector<std::string> audioLanguages() const;
    [[nodiscard]] std::vector<std::string> subtitleLanguages() const;
    // The parts' files in order, backslashes turned into "/".
    [[nodiscard]] std::vector<std::string> filePaths() const;
};

// The answer of an item detail request.
struct DetailedItemContainer {
    struct MediaContainer {
        std::optional<std::vector<PlexDetailedItem>> metadata;  // key "Metadata"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static DetailedItemContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
