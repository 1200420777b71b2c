#pragma once

#include "PlexAPI/PreferenceSetting.h"

#include <optional>
#include <vector>

namespace korvessa::PlexAPI {

class JSONObject;

// The preferences of one library section, "/library/sections/{key}/prefs".
struct LibraryPreferences {
    using Setting = PreferenceSetting;

    std::optional<std::vector<Setting>> settings;  // key "Setting"

    [[nodiscard]] static LibraryPreferences decode(const JSONObject& object);
};

struct LibraryPrefsContainer {
    struct MediaContainer {
        std::optional<std::vector<LibraryPreferences::Setting>> setting;  // key "Setting"

        [[nodiscard]] static MediaContainer decode(const JSONObject& object);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static LibraryPrefsContainer decode(const JSONObject& object);
};

}  // namespace korvessa::PlexAPI
