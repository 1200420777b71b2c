#pragma once

#include "Foundation/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa {

// The kind of a server user, stored as "shared", "managed" or "owner".
enum class UserType { shared, managed, owner };

inline constexpr std::array<UserType, 3> kAllUserTypes{UserType::shared, UserType::managed, UserType::owner};

[[nodiscard]] std::string_view toRaw(UserType type) noexcept;

template <>
[[nodiscard]] std::optional<UserType> fromRaw<UserType>(std::string_view text);

}  // namespace korvessa
