#include "PlexAPI/FilterContainer.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

FilterContainer::MC::Entry FilterContainer::MC::Entry::decode(const JSONObject& object) {
    return {.key = object.optional<std::string>("key"), .title = object.optional<std::string>("title")};
}

FilterContainer::MC FilterContainer::MC::decode(const JSONObject& object) {
    return {.Directory = object.optional<std::vector<Entry>>("Directory")};
}

FilterContainer FilterContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MC>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
