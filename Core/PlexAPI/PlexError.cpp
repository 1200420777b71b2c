#include "PlexAPI/PlexError.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexError::ErrorDetail PlexError::ErrorDetail::decode(const JSONObject& object) {
    return {.code = object.optional<int64_t>("code"), .message = object.optional<std::string>("message")};
}

PlexError PlexError::decode(const JSONObject& object) {
    return {.errors = object.optional<std::vector<ErrorDetail>>("errors")};
}

}  // namespace korvessa::PlexAPI
