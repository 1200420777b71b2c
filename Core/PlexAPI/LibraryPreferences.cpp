#include "PlexAPI/LibraryPreferences.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

LibraryPreferences LibraryPreferences::decode(const JSONObject& object) {
    return {.settings = object.optional<std::vector<Setting>>("Setting")};
}

LibraryPrefsContainer::MediaContainer LibraryPrefsContainer::MediaContainer::decode(const JSONObject& object) {
    return {.setting = object.optional<std::vector<LibraryPreferences::Setting>>("Setting")};
}

LibraryPrefsContainer LibraryPrefsContainer::decode(const JSONObject& object) {
    return {.mediaContainer = object.required<MediaContainer>("MediaContainer")};
}

}  // namespace korvessa::PlexAPI
