#pragma once

#include "Jobs/UserArchive/UserType.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace korvessa {

// One server user a job is narrowed to; every field is required in its JSON form.
struct SelectedUser {
    std::int64_t userId = 0;  // the account identifier
    std::string username;
    UserType userType = UserType::shared;

    [[nodiscard]] nlohmann::json toJSON() const;
    // Throws JobCodingError; an unknown user type fails.
    [[nodiscard]] static SelectedUser fromJSON(const nlohmann::json& value);

    bool operator==(const SelectedUser&) const = default;
};

}  // namespace korvessa
