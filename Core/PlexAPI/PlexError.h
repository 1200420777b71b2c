/*
 * Holds the account service's error body as plain values; defaulted equality compares every
 * member, so two errors match only when their lists agree entry by entry and in order.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// The account service's error body.
struct PlexError {
    struct ErrorDetail {
        std::optional<int64_t> code;
        std::optional<std::string> message;

        bool operator==(const ErrorDetail&) const = default;

        [[nodiscard]] static ErrorDetail fromJSON(const nlohmann::json& value);
    };

    std::optional<std::vector<ErrorDetail>> errors;

    bool operator==(const PlexError&) const = default;

    [[nodiscard]] static PlexError fromJSON(const nlohmann::json& value);
};

}  // namespace korvessa::PlexAPI
