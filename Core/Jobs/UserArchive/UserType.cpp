/*
 * Maps a user type to its stored text and back; fromRaw tries each member of kAllUserTypes, so
 * unknown text gives nullopt.
 */
#include "Jobs/UserArchive/UserType.h"

namespace korvessa {

std::string_view toRaw(UserType type) noexcept {
    switch (type) {
        case UserType::shared: return "shared";
        case UserType::managed: return "managed";
        case UserType::owner: return "owner";
    }
    return "shared";
}

template <>
std::optional<UserType> fromRaw<UserType>(std::string_view text) {
    for (const UserType type : kAllUserTypes) {
        if (toRaw(type) == text) return type;
    }
    return std::nullopt;
}

}  // namespace korvessa
