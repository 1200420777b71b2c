#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// A member of the account's home.
struct PlexHomeUser {
    int64_t id = 0;
    std::optional<std::string> uuid;  // what switching to this member needs
    std::optional<std::string> username;
    std::optional<std::string> title;
    std::optional<std::string> friendlyName;
    std::optional<std::string> email;
    std::optional<std::string> thumb;
    std::optional<bool> restricted;
    std::optional<std::string> restrictionProfile;
    std::optional<bool> hasPassword;
    std::optional<bool> admin;
    std::optional<bool> guest;
    std::optional<bool> isProtected;  // JSON "protected"

    bool operator==(const PlexHomeUser&) const = default;

    [[nodiscard]] static PlexHomeUser fromJSON(const nlohmann::json& value);
};

// The home-members answer: {"users": [...]}.
struct PlexHomeUsersContainer {
    std::optional<std::vector<PlexHomeUser>> users;

    [[nodiscard]] static PlexHomeUsersContainer fromJSON(const nlohmann::json& value);
};

// The answer of switching to a home member: that member's own account token.
struct SwitchResponse {
    std::optional<std::string> authToken;

    [[nodiscard]] static SwitchResponse fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
