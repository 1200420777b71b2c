#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace korvessa {

// One playlist a job is narrowed to; every field is required in its JSON form.
struct SelectedPlaylist {
    std::string ratingKey;
    std::string title;
    std::string playlistType;  // the server's "video", "audio" or "photo"
    std::int64_t itemCount = 0;
    bool isSmart = false;

    [[nodiscard]] nlohmann::json toJSON() const;
    // Throws JobCodingError.
    [[nodiscard]] static SelectedPlaylist fromJSON(const nlohmann::json& value);

    bool operator==(const SelectedPlaylist&) const = default;
};

}  // namespace korvessa
