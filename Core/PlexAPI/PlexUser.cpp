/*
 * Builds the signed-in account from a JSON object through the JSONDecoding helpers, which check
 * that the value is an object and read each of the five keys as required, with no optional key.
 */
#include "PlexAPI/PlexUser.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexUser PlexUser::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .id = required<int64_t>(value, "id"),
        .uuid = required<std::string>(value, "uuid"),
        .username = required<std::string>(value, "username"),
        .title = required<std::string>(value, "title"),
        .email = required<std::string>(value, "email"),
    };
}

}  // namespace korvessa::PlexAPI
