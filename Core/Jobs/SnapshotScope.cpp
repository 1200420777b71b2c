/*
 * Names and counts the four known members of a snapshot scope by walking one table in display
 * order.
 */
#include "Jobs/SnapshotScope.h"

#include <array>
#include <string_view>
#include <utility>

namespace korvessa {

namespace {

// This table fixes the order of displayName; both functions ignore any bit outside these four.
constexpr std::array<std::pair<SnapshotScope, std::string_view>, 4> kScopeMemberNames{{
    {SnapshotScope::items, "Items"},
    {SnapshotScope::collections, "Collections"},
    {SnapshotScope::playlists, "Playlists"},
    {SnapshotScope::settings, "Settings"},
}};

}  // namespace

std::vector<std::string> SnapshotScope::displayName() const {
    std::vector<std::string> names;
    for (const auto& [member, name] : kScopeMemberNames) {
        if (contains(member)) names.emplace_back(name);
    }
    return names;
}

// Example: raw 13 (1+4+8) counts 3 and is named Items, Playlists, Settings; raw 16 counts 0.
int SnapshotScope::partCount() const noexcept {
    int count = 0;
    for (const auto& [member, name] : kScopeMemberNames) {
        if (contains(member)) ++count;
    }
    return count;
}

}  // namespace korvessa
