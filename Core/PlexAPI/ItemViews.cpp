/*
 * Flattens an item's optional lists into plain containers. Each function gives an empty result for
 * an absent list and walks a present list in order.
 */
#include "PlexAPI/ItemViews.h"

#include <algorithm>

namespace korvessa::PlexAPI {

std::vector<std::string> tagNames(const std::optional<std::vector<PlexDetailedItem::Tag>>& tags) {
    std::vector<std::string> names;
    if (!tags) return names;
    names.reserve(tags->size());
    for (const PlexDetailedItem::Tag& tag : *tags) names.push_back(tag.tag);
    return names;
}

std::set<std::string> lockedFieldNames(const std::optional<std::vector<PlexDetailedItem::Field>>& fields) {
    std::set<std::string> names;
    if (!fields) return names;
    for (const PlexDetailedItem::Field& field : *fields) {
        // Because the result is a set, a name locked twice appears once and the names come out
        // sorted.
        if (field.locked) names.insert(field.name);
    }
    return names;
}

std::vector<std::string> filePaths(const std::optional<std::vector<PlexDetailedItem::Media>>& media) {
    std::vector<std::string> paths;
    if (!media) return paths;
    for (const PlexDetailedItem::Media& version : *media) {
        // Versions without parts and parts without a file are skipped rather than given empty
        // paths.
        if (!version.part) continue;
        for (const PlexDetailedItem::Part& part : *version.part) {
            if (!part.file) continue;
            std::string path = *part.file;
            // E.g. C:\Media\a.mkv becomes C:/Media/a.mkv; only the separators change.
            std::ranges::replace(path, '\\', '/');
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

std::map<std::string, std::string> preferenceValues(const std::optional<std::vector<PreferenceSetting>>& settings) {
    std::map<std::string, std::string> values;
    if (!settings) return values;
    for (const PreferenceSetting& setting : *settings) {
        // A setting with neither a value nor a default adds nothing and leaves an earlier entry of
        // the same id in place.
        if (setting.value) {
            values[setting.id] = *setting.value;
        } else if (setting.defaultValue) {
            values[setting.id] = *setting.defaultValue;
        }
    }
    return values;
}

}  // namespace korvessa::PlexAPI
