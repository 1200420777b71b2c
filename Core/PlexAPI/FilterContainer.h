#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// The values of one filter of a section (its genres, labels, years): key and title pairs.
struct FilterContainer {
    struct MC {
        struct Entry {
            std::optional<std::string> key;
            std::optional<std::string> title;

            [[nodiscard]] static Entry fromJSON(const nlohmann::json& value);
        };

        std::optional<std::vector<Entry>> Directory;  // key "Directory"

        [[nodiscard]] static MC fromJSON(const nlohmann::json& value);
    };

    MC mediaContainer;  // key "MediaContainer", required

    [[nodiscard]] static FilterContainer fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
