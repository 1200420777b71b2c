#include "PlexAPI/ServerCapability.h"

#include <algorithm>

namespace korvessa::PlexAPI {

// Maps each server capability to its raw key and its display text, and decides availability by
// comparing a server version with the capability's minimum. fromRaw reverses toRaw by searching
// kAllServerCapabilities, so adding a capability means extending the enum, that array and both
// switches.
std::string_view toRaw(ServerCapability capability) noexcept {
    switch (capability) {
        case ServerCapability::tvShowEditions: return "tvShowEditions";
        case ServerCapability::clearLogo: return "clearLogo";
        case ServerCapability::squareArt: return "squareArt";
    }
    // Reached only for a value outside the three enumerators, such as one cast from an integer;
    // the caller then gets an empty view.
    return {};
}

std::string_view displayName(ServerCapability capability) noexcept {
    switch (capability) {
        case ServerCapability::tvShowEditions: return "TV Show Editions";
        case ServerCapability::clearLogo: return "Logo Artwork";
        case ServerCapability::squareArt: return "Square Artwork";
    }
    return {};
}

// Every capability shares one minimum, so the argument is not read.
PlexServerVersion minimumVersion(ServerCapability /*capability*/) {
    // All three arrived with the same server release.
    return PlexServerVersion::fromComponents({1, 43, 3, 10828});
}

bool isAvailable(ServerCapability capability, const std::optional<PlexServerVersion>& version) {
    // An absent version yields false without any comparison; a server at exactly the minimum
    // counts as offering the capability.
    return version && *version >= minimumVersion(capability);
}

}  // namespace korvessa::PlexAPI

namespace korvessa {

template <>
std::optional<PlexAPI::ServerCapability> fromRaw<PlexAPI::ServerCapability>(std::string_view text) {
    const auto& all = PlexAPI::kAllServerCapabilities;
    // A linear, exact and case-sensitive match against each raw key, so "clearLogo" finds
    // clearLogo but "ClearLogo" finds nothing.
    const auto found = std::find_if(all.begin(), all.end(), [&](auto c) { return PlexAPI::toRaw(c) == text; });
    if (found == all.end()) return std::nullopt;
    return *found;
}

}  // namespace korvessa
