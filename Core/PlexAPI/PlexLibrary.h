#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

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

    [[nodiscard]] static PlexLibrary fromJSON(const nlohmann::json& value);
};

// The answer of the section list, "/library/sections".
struct LibraryContainer {
    struct MediaContainer {
        std::optional<std::vector<PlexLibrary>> directory;  // key "Directory"

        [[nodiscard]] static MediaContainer fromJSON(const nlohmann::json& value);
    };

    MediaContainer mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static LibraryContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
