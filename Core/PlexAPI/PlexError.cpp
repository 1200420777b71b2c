/*
 * Decodes the account service's error body: an optional "errors" array whose entries each carry an
 * optional numeric code and an optional message.
 */
#include "PlexAPI/PlexError.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexError::ErrorDetail PlexError::ErrorDetail::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.code = optional<int64_t>(value, "code"), .message = optional<std::string>(value, "message")};
}

PlexError PlexError::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {.errors = optional<std::vector<ErrorDetail>>(value, "errors")};
}

}  // namespace korvessa::PlexAPI
