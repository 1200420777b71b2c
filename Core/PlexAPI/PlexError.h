#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

class JSONObject;

// The error body of the account service.
struct PlexError {
    struct ErrorDetail {
        std::optional<int64_t> code;
        std::optional<std::string> message;

        [[nodiscard]] static ErrorDetail decode(const JSONObject& object);
    };

    std::optional<std::vector<ErrorDetail>> errors;

    [[nodiscard]] static PlexError decode(const JSONObject& object);
};

}  // namespace korvessa::PlexAPI
