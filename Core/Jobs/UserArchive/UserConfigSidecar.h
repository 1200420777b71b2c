#pragma once

#include "Jobs/UserArchive/UserType.h"

#include <cstdint>
#include <string>

namespace korvessa {

// One server user's settings export. The job frame reads who the user is; the settings
// themselves arrive with the user settings archive.
struct UserConfigSidecar {
    int64_t userId = 0;
    std::string username;
    UserType userType = UserType::shared;

    bool operator==(const UserConfigSidecar&) const = default;
};

}  // namespace korvessa
