/*
 * Decodes an item's full detail record and its nested records from the server's JSON.
 * DetailedItemContainer reads the required "MediaContainer", whose optional "Metadata" array holds
 * PlexDetailedItem records. Each record carries tag lists, cast roles, media versions with their
 * parts and streams, extras, preferences, field locks, external ids and locations, and a separate
 * struct decodes each level. Every decoder checks its value with requireObject before reading any
 * key. The capitalised keys ("Genre", "Media") hold the nested records.
 */
#include "PlexAPI/PlexDetailedItem.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexDetailedItem::Tag PlexDetailedItem::Tag::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Tag and Role both read "tag" with required rather than optional, so the text is the whole of
    // a tag entry.
    return {.tag = required<std::string>(value, "tag")};
}

PlexDetailedItem::Role PlexDetailedItem::Role::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.tag = required<std::string>(value, "tag"), .role = optional<std::string>(value, "role")};
}

PlexDetailedItem::Field PlexDetailedItem::Field::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // The name is what makes the entry; the lock flag is taken however the server spells it.
    std::string name = required<std::string>(value, "name");
    // Designated initializers run in declaration order, which puts locked before name. Reading
    // name into a local first makes the required name be decoded before the lenient flag. A flag
    // that lenientFlag cannot read, giving nullopt, becomes false.
    return {.locked = lenientFlag(value, "locked").value_or(false), .name = std::move(name)};
}

PlexDetailedItem::ExternalGuid PlexDetailedItem::ExternalGuid::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Only the required "id" text is kept from each Guid entry.
    return {.id = required<std::string>(value, "id")};
}

PlexDetailedItem::Location PlexDetailedItem::Location::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // path is optional, so a Location entry without it still decodes, with an absent path.
    return {.path = optional<std::string>(value, "path")};
}

PlexDetailedItem::Extra PlexDetailedItem::Extra::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // All four keys of an extra are optional, so an extra entry decodes even when it has none of
    // them.
    return {
        .ratingKey = optional<std::string>(value, "ratingKey"),
        .type = optional<std::string>(value, "type"),
        .subtype = optional<std::string>(value, "subtype"),
        .title = optional<std::string>(value, "title"),
    };
}

PlexDetailedItem::ExtrasContainer PlexDetailedItem::ExtrasContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // size and the Metadata list are read independently; neither is checked against the other.
    return {
        .size = optional<int64_t>(value, "size"),
        .metadata = optional<std::vector<Extra>>(value, "Metadata"),
    };
}

PlexDetailedItem::ItemPreferences PlexDetailedItem::ItemPreferences::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // This is the same Setting record and the same "Setting" key as PlexCollection::Preferences.
    return {.setting = optional<std::vector<Setting>>(value, "Setting")};
}

PlexDetailedItem::Stream PlexDetailedItem::Stream::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Every stream key is optional. DOVIPresent, forced, hearingImpaired and closedCaptions go
    // through PlexIntOrString, and frameRate goes through PlexStringOrNumber, so either a number
    // or a string decodes. DOVIProfile, by contrast, is read as a plain integer.
    return {
        .id = optional<int64_t>(value, "id"),
        .streamType = optional<int64_t>(value, "streamType"),
        .codec = optional<std::string>(value, "codec"),
        .displayTitle = optional<std::string>(value, "displayTitle"),
        .extendedDisplayTitle = optional<std::string>(value, "extendedDisplayTitle"),
        .language = optional<std::string>(value, "language"),
        .languageTag = optional<std::string>(value, "languageTag"),
        .languageCode = optional<std::string>(value, "languageCode"),
        .bitrate = optional<int64_t>(value, "bitrate"),
        .channels = optional<int64_t>(value, "channels"),
        .audioChannelLayout = optional<std::string>(value, "audioChannelLayout"),
        .profile = optional<std::string>(value, "profile"),
        .bitDepth = optional<int64_t>(value, "bitDepth"),
        .samplingRate = optional<int64_t>(value, "samplingRate"),
        .width = optional<int64_t>(value, "width"),
        .height = optional<int64_t>(value, "height"),
        .colorTrc = optional<std::string>(value, "colorTrc"),
        .colorPrimaries = optional<std::string>(value, "colorPrimaries"),
        .DOVIPresent = optional<PlexIntOrString>(value, "DOVIPresent"),
        .DOVIProfile = optional<int64_t>(value, "DOVIProfile"),
        .frameRate = optional<PlexStringOrNumber>(value, "frameRate"),
        .scanType = optional<std::string>(value, "scanType"),
        .format = optional<std::string>(value, "format"),
        .forced = optional<PlexIntOrString>(value, "forced"),
        .hearingImpaired = optional<PlexIntOrString>(value, "hearingImpaired"),
        .closedCaptions = optional<PlexIntOrString>(value, "closedCaptions"),
    };
}

PlexDetailedItem::Part PlexDetailedItem::Part::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // file is stored exactly as sent; nothing in this decoder rewrites its separators.
    return {
        .id = optional<int64_t>(value, "id"),
        .key = optional<std::string>(value, "key"),
        .duration = optional<int64_t>(value, "duration"),
        .file = optional<std::string>(value, "file"),
        .size = optional<int64_t>(value, "size"),
        .container = optional<std::string>(value, "container"),
        .stream = optional<std::vector<Stream>>(value, "Stream"),
    };
}

PlexDetailedItem::Media PlexDetailedItem::Media::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // aspectRatio is read as a double, while videoFrameRate stays text. This differs from Stream's
    // frameRate, which accepts either form.
    return {
        .id = optional<int64_t>(value, "id"),
        .duration = optional<int64_t>(value, "duration"),
        .bitrate = optional<int64_t>(value, "bitrate"),
        .width = optional<int64_t>(value, "width"),
        .height = optional<int64_t>(value, "height"),
        .aspectRatio = optional<double>(value, "aspectRatio"),
        .audioChannels = optional<int64_t>(value, "audioChannels"),
        .audioCodec = optional<std::string>(value, "audioCodec"),
        .audioProfile = optional<std::string>(value, "audioProfile"),
        .videoCodec = optional<std::string>(value, "videoCodec"),
        .videoResolution = optional<std::string>(value, "videoResolution"),
        .container = optional<std::string>(value, "container"),
        .videoFrameRate = optional<std::string>(value, "videoFrameRate"),
        .part = optional<std::vector<Part>>(value, "Part"),
    };
}

PlexDetailedItem PlexDetailedItem::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Only ratingKey, key, type and title are read with required. sortTitle is the one scalar
    // whose member name differs from its key ("titleSort"). Among the nested entries, guids and
    // locations come from the singular "Guid" and "Location". "Extras" and "Preferences" are
    // single objects, not arrays.
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .guid = optional<std::string>(value, "guid"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .parentTitle = optional<std::string>(value, "parentTitle"),
        .grandparentTitle = optional<std::string>(value, "grandparentTitle"),
        .index = optional<int64_t>(value, "index"),
        .parentIndex = optional<int64_t>(value, "parentIndex"),
        .originalTitle = optional<std::string>(value, "originalTitle"),
        .sortTitle = optional<std::string>(value, "titleSort"),
        .editionTitle = optional<std::string>(value, "editionTitle"),
        .summary = optional<std::string>(value, "summary"),
        .tagline = optional<std::string>(value, "tagline"),
        .year = optional<int64_t>(value, "year"),
        .thumb = optional<std::string>(value, "thumb"),
        .art = optional<std::string>(value, "art"),
        .addedAt = optional<int64_t>(value, "addedAt"),
        .updatedAt = optional<int64_t>(value, "updatedAt"),
        .contentRating = optional<std::string>(value, "contentRating"),
        .studio = optional<std::string>(value, "studio"),
        .originallyAvailableAt = optional<std::string>(value, "originallyAvailableAt"),
        .rating = optional<double>(value, "rating"),
        .ratingImage = optional<std::string>(value, "ratingImage"),
        .audienceRating = optional<double>(value, "audienceRating"),
        .audienceRatingImage = optional<std::string>(value, "audienceRatingImage"),
        .userRating = optional<double>(value, "userRating"),
        .viewCount = optional<int64_t>(value, "viewCount"),
        .viewOffset = optional<int64_t>(value, "viewOffset"),
        .lastViewedAt = optional<int64_t>(value, "lastViewedAt"),
        .lastRatedAt = optional<int64_t>(value, "lastRatedAt"),
        .duration = optional<int64_t>(value, "duration"),
        .childCount = optional<int64_t>(value, "childCount"),
        .leafCount = optional<int64_t>(value, "leafCount"),
        .genre = optional<std::vector<Tag>>(value, "Genre"),
        .director = optional<std::vector<Tag>>(value, "Director"),
        .writer = optional<std::vector<Tag>>(value, "Writer"),
        .country = optional<std::vector<Tag>>(value, "Country"),
        .collection = optional<std::vector<Tag>>(value, "Collection"),
        .label = optional<std::vector<Tag>>(value, "Label"),
        .style = optional<std::vector<Tag>>(value, "Style"),
        .mood = optional<std::vector<Tag>>(value, "Mood"),
        .similar = optional<std::vector<Tag>>(value, "Similar"),
        .role = optional<std::vector<Role>>(value, "Role"),
        .media = optional<std::vector<Media>>(value, "Media"),
        .extras = optional<ExtrasContainer>(value, "Extras"),
        .preferences = optional<ItemPreferences>(value, "Preferences"),
        .field = optional<std::vector<Field>>(value, "Field"),
        .guids = optional<std::vector<ExternalGuid>>(value, "Guid"),
        .locations = optional<std::vector<Location>>(value, "Location"),
    };
}

DetailedItemContainer::MediaContainer DetailedItemContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // This container reads no "size", only the optional "Metadata" array. An answer without that
    // key gives an absent list, not an empty one.
    return {.metadata = optional<std::vector<PlexDetailedItem>>(value, "Metadata")};
}

DetailedItemContainer DetailedItemContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // "MediaContainer" is required at the top level, unlike the Metadata array inside it.
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
