/*
 * Decodes the section list: LibraryContainer reads a required "MediaContainer", which holds an
 * optional "Directory" array of PlexLibrary.
 */
#include "PlexAPI/PlexLibrary.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

// Seven keys, from "key" to "uuid", are read with required, and only "refreshing" is read with
// optional, so a section entry must carry all seven identifying keys.
PlexLibrary PlexLibrary::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .key = required<std::string>(value, "key"),
        .type = required<std::string>(value, "type"),
        .title = required<std::string>(value, "title"),
        .agent = required<std::string>(value, "agent"),
        .scanner = required<std::string>(value, "scanner"),
        .language = required<std::string>(value, "language"),
        .uuid = required<std::string>(value, "uuid"),
        .refreshing = optional<bool>(value, "refreshing"),
    };
}

LibraryContainer::MediaContainer LibraryContainer::MediaContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.directory = optional<std::vector<PlexLibrary>>(value, "Directory")};
}

LibraryContainer LibraryContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.mediaContainer = required<MediaContainer>(value, "MediaContainer")};
}

}  // namespace korvessa::PlexAPI
