/*
 * Decodes the home-members answer and the answer of switching to a member. PlexHomeUsersContainer
 * reads an optional "users" array of PlexHomeUser; each user needs a numeric "id" and takes every
 * other key as optional. SwitchResponse reads only "authToken", which stays empty when the key is
 * missing.
 */
#include "PlexAPI/PlexHomeUser.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexHomeUser PlexHomeUser::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .id = required<int64_t>(value, "id"),
        .uuid = optional<std::string>(value, "uuid"),
        .username = optional<std::string>(value, "username"),
        .title = optional<std::string>(value, "title"),
        .friendlyName = optional<std::string>(value, "friendlyName"),
        .email = optional<std::string>(value, "email"),
        .thumb = optional<std::string>(value, "thumb"),
        .restricted = optional<bool>(value, "restricted"),
        .restrictionProfile = optional<std::string>(value, "restrictionProfile"),
        .hasPassword = optional<bool>(value, "hasPassword"),
        .admin = optional<bool>(value, "admin"),
        .guest = optional<bool>(value, "guest"),
        .isProtected = optional<bool>(value, "protected"),
    };
}

PlexHomeUsersContainer PlexHomeUsersContainer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.users = optional<std::vector<PlexHomeUser>>(value, "users")};
}

SwitchResponse SwitchResponse::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.authToken = optional<std::string>(value, "authToken")};
}

}  // namespace korvessa::PlexAPI
