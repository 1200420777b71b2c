#pragma once

#include "PlexAPI/URL.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// The changes of one metadata edit of one item. An absent field leaves the server's value as it is;
// a present list, even an empty one, is written. `lockedFields` present (even empty) means every
// written field also gets its lock flag: locked when its lock name is in the set, unlocked
// otherwise; absent, no lock flag is written. `advancedSettings` travels separately, through the
// item preference update.
struct MetadataUpdate {
    std::optional<std::string> title;
    std::optional<std::string> originalTitle;
    std::optional<std::string> sortTitle;  // lock name "titleSort"
    std::optional<std::string> editionTitle;
    std::optional<std::string> summary;
    std::optional<std::string> tagline;
    std::optional<std::string> contentRating;
    std::optional<std::string> studio;
    std::optional<std::string> originallyAvailableAt;  // already in the server's date text
    std::optional<double> userRating;
    std::optional<std::vector<std::string>> genres;
    std::optional<std::vector<std::string>> collections;
    std::optional<std::vector<std::string>> labels;
    std::optional<std::vector<std::string>> directors;
    std::optional<std::vector<std::string>> writers;
    std::optional<std::vector<std::string>> countries;
    std::optional<std::vector<std::string>> styles;
    std::optional<std::vector<std::string>> moods;
    std::optional<std::vector<std::string>> similarArtists;  // lock name "similar"
    std::optional<std::map<std::string, std::string>> advancedSettings;
    std::optional<std::set<std::string>> lockedFields;  // the server's field names: "titleSort", "genre"

    bool operator==(const MetadataUpdate&) const = default;

    // The query of the edit, in the server's wire order: the scalar fields (with "editionTitle"
    // before "titleSort"), then the tag lists, each followed by its lock flag when `lockedFields`
    // is present. An empty collection or label list clears the list on the server; an empty list
    // of another kind sends no tag. `advancedSettings` is not part of it.
    [[nodiscard]] std::vector<QueryItem> queryItems() const;
};

}  // namespace korvessa::PlexAPI
