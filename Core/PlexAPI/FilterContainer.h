#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

class JSONObject;

// The values of one filter of a section (its genres, labels, years): key and title pairs.
struct FilterContainer {
    struct MC {
        struct Entry {
            std::optional<std::string> key;
            std::optional<std::string> title;

            [[nodiscard]] static Entry decode(const JSONObject& object);
        };

        std::optional<std::vector<Entry>> Directory;  // key "Directory"

        [[nodiscard]] static MC decode(const JSONObject& object);
    };

    MC mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static FilterContainer decode(const JSONObject& object);
};

}  // namespace korvessa::PlexAPI
