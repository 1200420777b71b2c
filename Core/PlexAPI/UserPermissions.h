#pragma once

#include <cstdint>

namespace korvessa::PlexAPI {

// What a shared or managed user may do, as the user-settings archive keeps it.
struct UserPermissions {
    bool allowSync = false;
    bool allowCameraUpload = false;
    bool allowChannels = false;
    bool allowSubtitleAdmin = false;
    int64_t allowTuners = 0;

    bool operator==(const UserPermissions&) const = default;
};

}  // namespace korvessa::PlexAPI
