#include "PlexAPI/PlexPhoto.h"

#include "PlexAPI/ItemViews.h"
#include "PlexAPI/JSONDecoding.h"

#include <filesystem>

namespace korvessa::PlexAPI {

PlexPhoto PlexPhoto::decode(const JSONObject& object) {
    return {
        .ratingKey = object.required<std::string>("ratingKey"),
        .key = object.required<std::string>("key"),
        .guid = object.optional<std::string>("guid"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .titleSort = object.optional<std::string>("titleSort"),
        .summary = object.optional<std::string>("summary"),
        .originallyAvailableAt = object.optional<std::string>("originallyAvailableAt"),
        .year = object.optional<int64_t>("year"),
        .userRating = object.optional<double>("userRating"),
        .thumb = object.optional<std::string>("thumb"),
        .addedAt = object.optional<int64_t>("addedAt"),
        .updatedAt = object.optional<int64_t>("updatedAt"),
        .media = object.optional<std::vector<PlexDetailedItem::Media>>("Media"),
        .tag = object.optional<std::vector<PlexDetailedItem::Tag>>("Tag"),
        .autoTag = object.optional<std::vector<PlexDetailedItem::Tag>>("autotag"),
        .field = object.optional<std::vector<PlexDetailedItem::Field>>("Field"),
    };
}

std::vector<std::string> PlexPhoto::filePaths() const {
    return PlexAPI::filePaths(media);
}
std::set<std::string> PlexPhoto::lockedFieldNames() const {
    return PlexAPI::lockedFieldNames(field);
}
std::vector<std::string> PlexPhoto::tagNames() const {
    return PlexAPI::tagNames(tag);
}
std::vector<std::string> PlexPhoto::autoTagNames() const {
    return PlexAPI::tagNames(autoTag);
}

bool PlexPhoto::hasCustomMetadata() const {
    if (const std::vector<std::string> paths = filePaths(); !paths.empty()) {
        const std::string first = paths.front();
        const std::string fileName = first.substr(first.rfind('/') + 1);
        if (std::filesystem::path(fileName).stem().string() != title) return true;
    }
    if (summary && !summary->empty()) return true;
    if (originallyAvailableAt && !originallyAvailableAt->empty()) return true;
    if (userRating && *userRating > 0) return true;
    return tag && !tag->empty();
}

PhotosContainer::MediaContainer PhotosContainer::MediaContainer::decode(const JSONObject& object) {
    return {
        .size = object.optional<int64_t>("size"),
        .totalSize = object.optional<int64_t>("totalSize"),
        .offset = object.optional<int64_t>("offset"),
        .metadata = object.optional<std::vector<PlexPhoto>>("Metadata"),
    };
}

PhotosContainer PhotosContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
