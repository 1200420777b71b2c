#include "PlexAPI/PlexLibrary.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexLibrary PlexLibrary::decode(const JSONObject& object) {
    return {
        .key = object.required<std::string>("key"),
        .type = object.required<std::string>("type"),
        .title = object.required<std::string>("title"),
        .agent = object.required<std::string>("agent"),
        .scanner = object.required<std::string>("scanner"),
        .language = object.required<std::string>("language"),
        .uuid = object.required<std::string>("uuid"),
        .refreshing = object.optional<bool>("refreshing"),
    };
}

LibraryContainer::MediaContainer LibraryContainer::MediaContainer::decode(const JSONObject& object) {
    return {.directory = object.optional<std::vector<PlexLibrary>>("Directory")};
}

LibraryContainer LibraryContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
