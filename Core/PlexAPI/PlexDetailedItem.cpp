#include "PlexAPI/PlexDetailedItem.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexDetailedItem::Tag PlexDetailedItem::Tag::decode(const JSONObject& object) {
    return {.tag = object.required<std::string>("tag")};
}

PlexDetailedItem::Role PlexDetailedItem::Role::decode(const JSONObject& object) {
    return {.tag = object.required<std::string>("tag"), .role = object.optional<std::string>("role")};
}

PlexDetailedItem::Field PlexDetailedItem::Field::decode(const JSONObject& object) {
    // The name is what makes the entry; the lock flag is taken however the server spells it.
    std::string name = object.required<std::string>("name");
    return {.locked = object.lenientBoolean("locked").value_or(false), .name = std::move(name)};
}

PlexDetailedItem::ExternalGuid PlexDetailedItem::ExternalGuid::decode(const JSONObject& object) {
    return {.id = object.required<std::string>("id")};
}

PlexDetailedItem::Location PlexDetailedItem::Location::decode(const JSONObject& object) {
    return {.path = object.optional<std::string>("path")};
}

PlexDetailedItem::Extra PlexDetailedItem::Extra::decode(const JSONObject& object) {
    return {
        .ratingKey = object.optional<std::string>("ratingKey"),
        .type = object.optional<std::string>("type"),
        .subtype = object.optional<std::string>("subtype"),
        .title = object.optional<std::string>("title"),
    };
}

PlexDetailedItem::ExtrasContainer PlexDetailedItem::ExtrasContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .metadata = object.optional<std::vector<Extra>>("Metadata"),
    };
}

PlexDetailedItem::ItemPreferences PlexDetailedItem::ItemPreferences::decode(const JSONObject& object) {
    return {.setting = object.optional<std::vector<Setting>>("Setting")};
}

PlexDetailedItem::Stream PlexDetailedItem::Stream::decode(const JSONObject& object) {
    return {
        .id = object.optional<int64_t>("id"),
        .streamType = object.optional<int64_t>("streamType"),
        .codec = object.optional<std::string>("codec"),
        .displayTitle = object.optional<std::string>("displayTitle"),
        .extendedDisplayTitle = object.optional<std::string>("extendedDisplayTitle"),
        .language = object.optional<std::string>("language"),
        .languageTag = object.optional<std::string>("languageTag"),
        .languageCode = object.optional<std::string>("languageCode"),
        .bitrate = object.optional<int64_t>("bitrate"),
        .channels = object.optional<int64_t>("channels"),
        .audioChannelLayout = object.optional<std::string>("audioChannelLayout"),
        .profile = object.optional<std::string>("profile"),
        .bitDepth = object.optional<int64_t>("bitDepth"),
        .samplingRate = object.optional<int64_t>("samplingRate"),
        .width = object.optional<int64_t>("width"),
        .height = object.optional<int64_t>("height"),
        .colorTrc = object.optional<std::string>("colorTrc"),
        .colorPrimaries = object.optional<std::string>("colorPrimaries"),
        .DOVIPresent = object.optional<PlexIntOrString>("DOVIPresent"),
        .DOVIProfile = object.optional<int64_t>("DOVIProfile"),
        .frameRate = object.optional<PlexStringOrNumber>("frameRate"),
        .scanType = object.optional<std::string>("scanType"),
        .format = object.optional<std::string>("format"),
        .forced = object.optional<PlexIntOrString>("forced"),
        .hearingImpaired = object.optional<PlexIntOrString>("hearingImpaired"),
        .closedCaptions = object.optional<PlexIntOrString>("closedCaptions"),
    };
}

PlexDetailedItem::Part PlexDetailedItem::Part::decode(const JSONObject& object) {
    return {
        .id = object.optional<int64_t>("id"),
        .key = object.optional<std::string>("key"),
        .duration = object.optional<int64_t>("duration"),
        .file = object.optional<std::string>("file"),
        .size = object.optional<int64_t>("size"),
        .container = object.optional<std::string>("container"),
        .stream = object.optional<std::vector<Stream>>("Stream"),
    };
}

PlexDetailedItem::Media PlexDetailedItem::Media::decode(const JSONObject& object) {
    return {
        .id = object.optional<int64_t>("id"),
        .duration = object.optional<int64_t>("duration"),
        .bitrate = object.optional<int64_t>("bitrate"),
        .width = object.optional<int64_t>("width"),
        .height = object.optional<int64_t>("height"),
        .aspectRatio = object.optional<double>("aspectRatio"),
        .audioChannels = object.optional<int64_t>("audioChannels"),
        .audioCodec = object.optional<std::string>("audioCodec"),
        .audioProfile = object.optional<std::string>("audioProfile"),
        .videoCodec = object.optional<std::string>("videoCodec"),
        .videoResolution = object.optional<std::string>("videoResolution"),
        .container = object.optional<std::string>("container"),
        .videoFrameRate = object.optional<std::string>("videoFrameRate"),
        .part = object.optional<std::vector<Part>>("Part"),
    };
}

PlexDetailedItem PlexDetailedItem::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .guid = object.optional<std::string>("guid"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .parentTitle = object.optional<std::string>("parentTitle"),
        .grandparentTitle = object.optional<std::string>("grandparentTitle"),
        .index = object.optional<int64_t>("index"),
        .parentIndex = object.optional<int64_t>("parentIndex"),
        .originalTitle = object.optional<std::string>("originalTitle"),
        .sortTitle = object.optional<std::string>("titleSort"),
        .editionTitle = object.optional<std::string>("editionTitle"),
        .summary = object.optional<std::string>("summary"),
        .tagline = object.optional<std::string>("tagline"),
        .year = object.optional<int64_t>("year"),
        .thumb = object.optional<std::string>("thumb"),
        .art = object.optional<std::string>("art"),
        .addedAt = object.optional<int64_t>("addedAt"),
        .updatedAt = object.optional<int64_t>("updatedAt"),
        .contentRating = object.optional<std::string>("contentRating"),
        .studio = object.optional<std::string>("studio"),
        .originallyAvailableAt = object.optional<std::string>("originallyAvailableAt"),
        .rating = object.optional<double>("rating"),
        .ratingImage = object.optional<std::string>("ratingImage"),
        .audienceRating = object.optional<double>("audienceRating"),
        .audienceRatingImage = object.optional<std::string>("audienceRatingImage"),
        .userRating = object.optional<double>("userRating"),
        .viewCount = object.optional<int64_t>("viewCount"),
        .viewOffset = object.optional<int64_t>("viewOffset"),
        .lastViewedAt = object.optional<int64_t>("lastViewedAt"),
        .lastRatedAt = object.optional<int64_t>("lastRatedAt"),
        .duration = object.optional<int64_t>("duration"),
        .childCount = object.optional<int64_t>("childCount"),
        .leafCount = object.optional<int64_t>("leafCount"),
        .genre = object.optional<std::vector<Tag>>("Genre"),
        .director = object.optional<std::vector<Tag>>("Director"),
        .writer = object.optional<std::vector<Tag>>("Writer"),
        .country = object.optional<std::vector<Tag>>("Country"),
        .collection = object.optional<std::vector<Tag>>("Collection"),
        .label = object.optional<std::vector<Tag>>("Label"),
        .style = object.optional<std::vector<Tag>>("Style"),
        .mood = object.optional<std::vector<Tag>>("Mood"),
        .similar = object.optional<std::vector<Tag>>("Similar"),
        .role = object.optional<std::vector<Role>>("Role"),
        .media = object.optional<std::vector<Media>>("Media"),
        .extras = object.optional<ExtrasContainer>("Extras"),
        .preferences = object.optional<ItemPreferences>("Preferences"),
        .field = object.optional<std::vector<Field>>("Field"),
        .guids = object.optional<std::vector<ExternalGuid>>("Guid"),
        .locations = object.optional<std::vector<Location>>("Location"),
    };
}

DetailedItemContainer::MediaContainer DetailedItemContainer::MediaContainer::decode(const JSONObject& object) {
    return {.metadata = object.optional<std::vector<PlexDetailedItem>>("Metadata")};
}

DetailedItemContainer DetailedItemContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
