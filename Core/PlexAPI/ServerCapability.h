#pragma once

#include "Foundation/RawValue.h"
#include "PlexAPI/PlexServerVersion.h"

#include <array>
#include <optional>
#include <string_view>

namespace korvessa::PlexAPI {

// Features that need a newer media server than the rest.
enum class ServerCapability { tvShowEditions, clearLogo, squareArt };

inline constexpr std::array<ServerCapability, 3> kAllServerCapabilities{
    ServerCapability::tvShowEditions, ServerCapability::clearLogo, ServerCapability::squareArt};

[[nodiscard]] std::string_view toRaw(ServerCapability capability) noexcept;
[[nodiscard]] std::string_view displayName(ServerCapability capability) noexcept;
[[nodiscard]] PlexServerVersion minimumVersion(ServerCapability capability);

// Whether a server of `version` offers the capability; an unknown version offers none.
[[nodiscard]] bool isAvailable(ServerCapability capability, const std::optional<PlexServerVersion>& version);

}  // namespace korvessa::PlexAPI

namespace korvessa {

template <>
[[nodiscard]] std::optional<PlexAPI::ServerCapability> fromRaw<PlexAPI::ServerCapability>(std::string_view text);

}  // namespace korvessa
