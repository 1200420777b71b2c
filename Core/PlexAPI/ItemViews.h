#pragma once

#include "PlexAPI/PlexDetailedItem.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The views that every record with tag lists, field lists, media or preferences shares, so that
// "locked field names" or "file paths" mean the same on an item, an episode, a track or a photo.
namespace korvessa::PlexAPI {

// The `tag` texts in list order, duplicates kept; empty when the list is absent.
[[nodiscard]] std::vector<std::string> tagNames(const std::optional<std::vector<PlexDetailedItem::Tag>>& tags);

// The names of the entries whose `locked` is true; empty when the list is absent.
[[nodiscard]] std::set<std::string> lockedFieldNames(const std::optional<std::vector<PlexDetailedItem::Field>>& fields);

// The `file` of every part of every media version, in order, with each backslash turned into "/".
[[nodiscard]] std::vector<std::string> filePaths(const std::optional<std::vector<PlexDetailedItem::Media>>& media);

// Setting id to its value, else its default; a later setting replaces an earlier one of the same id.
[[nodiscard]] std::map<std::string, std::string> preferenceValues(
    const std::optional<std::vector<PreferenceSetting>>& settings);

}  // namespace korvessa::PlexAPI
