/*
 * Decodes photo listings and judges whether a photo carries metadata beyond what its file gives.
 * PhotosContainer reads a required "MediaContainer", which holds paging counts and an optional
 * "Metadata" array of PlexPhoto. Each photo reuses PlexDetailedItem's Media, Tag and Field types,
 * so file paths, locked fields and tag names come from the same free helpers as for other items.
 */
#include "PlexAPI/PlexPhoto.h"

#include "PlexAPI/ItemViews.h"
#include "PlexAPI/JSONDecoding.h"

#include <filesystem>

namespace korvessa::PlexAPI {

PlexPhoto PlexPhoto::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // Manual tags come from "Tag" and automatic ones from the lowercase key "autotag"; the decoder
    // looks up each key with exactly this case.
    return {
        .ratingKey = required<std::string>(value, "ratingKey"),
        .key = required<std::string>(value, "key"),
        .guid = optional<std::string>(value, "guid"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .titleSort = optional<std::string>(value, "titleSort"),
        .summary = optional<std::string>(value, "summary"),
        .originallyAvailableAt = optional<std::string>(value, "originallyAvailableAt"),
        .year = optional<int64_t>(value, "year"),
        .userRating = optional<double>(value, "userRating"),
        .thumb = optional<std::string>(value, "thumb"),
        .addedAt = optional<int64_t>(value, "addedAt"),
        .updatedAt = optional<int64_t>(value, "updatedAt"),
        .media = optional<std::vector<PlexDetailedItem::Media>>(value, "Media"),
        .tag = optional<std::vector<PlexDetailedItem::Tag>>(value, "Tag"),
        .autoTag = optional<std::vector<PlexDetailedItem::Tag>>(value, "autotag"),
        .field = optional<std::vector<PlexDetailedItem::Field>>(value, "Field"),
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

// Returns true on the first sign of user-set data, checked in this order: a title differing from
// the first file's name without its extension, a non-empty summary or date, a positive rating, or
// any manual tag. autoTag is never consulted.
bool PlexPhoto::hasCustomMetadata() const {
    if (const std::vector<std::string> paths = filePaths(); !paths.empty()) {
        const std::string& first = paths.front();
        // rfind returns npos when there is no '/', and npos + 1 wraps to 0, so the whole path is
        // kept as the name. Example: "/photos/2019/beach.jpg" gives "beach.jpg", whose stem
        // "beach" is compared with title.
        const std::string fileName = first.substr(first.rfind('/') + 1);
        // The comparison is exact, so a title "Beach" against the stem "beach" counts as custom.
        if (std::filesystem::path(fileName).stem().string() != title) return true;
    }
    if (summary && !summary->empty()) return true;
    if (originallyAvailableAt && !originallyAvailableAt->empty()) return true;
    // A rating of 0 is treated like no rating.
    if (userRating && *userRating > 0) return true;
    return tag && !tag->empty();
}

PhotosContainer::MediaContainer PhotosContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .size = optional<int64_t>(value, "size"),
        .totalSize = optional<int64_t>(value, "totalSize"),
        .offset = optional<int64_t>(value, "offset"),
        .metadata = optional<std::vector<PlexPhoto>>(value, "Metadata"),
    };
}

PhotosContainer PhotosContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
