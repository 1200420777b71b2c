/*
 * Decodes the filter-values answer from the top down. The top object must hold MediaContainer,
 * which may hold a Directory list of entries with an optional key and title.
 */
#include "PlexAPI/FilterContainer.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

FilterContainer::MC::Entry FilterContainer::MC::Entry::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // An entry with neither field still decodes, but a key or title that is present and not text
    // throws.
    return {.key = optional<std::string>(value, "key"), .title = optional<std::string>(value, "title")};
}

FilterContainer::MC FilterContainer::MC::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.Directory = optional<std::vector<Entry>>(value, "Directory")};
}

FilterContainer FilterContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    // A missing or null MediaContainer throws, while a missing Directory only leaves the list
    // absent.
    return {.mediaContainer = required<MC>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
