#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

class JSONObject;

// One library section of a server; `key` is the section key of every section path.
struct PlexLibrary {
    std::string key;
    std::string type;  // "movie", "show", "artist", "photo", as the server sends it
    std::string title;
    std::string agent;
    std::string scanner;
    std::string language;
    std::string uuid;
    std::optional<bool> refreshing;

    [[nodiscard]] static PlexLibrary decode(const JSONObject& object);
};

// The answer of the section list, "/library/sections".
struct LibraryContainer {
    struct MediaContainer {
        std::optional<std::vector<PlexLibrary>> directory;  // key "Directory"

        [[nodiscard]] static MediaContainer decode(const JSONObject& object);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static LibraryContainer decode(const JSONObject& object);
};

}  // namespace korvessa::PlexAPI
