#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace korvessa::PlexAPI {

// The signed-in account; every key is required.
struct PlexUser {
    int64_t id = 0;
    std::string uuid;
    std::string username;
    std::string title;
    std::string email;

    bool operator==(const PlexUser&) const = default;

    [[nodiscard]] static PlexUser fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
