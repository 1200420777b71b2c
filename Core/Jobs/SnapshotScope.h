#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace korvessa {

// The parts of a library snapshot a job covers: a set of four members over an integer. Every
// integer is kept as it is, so bits a later version may add survive a round trip.
struct SnapshotScope {
    std::int64_t rawValue = 0;

    static const SnapshotScope items;        // 1
    static const SnapshotScope collections;  // 2
    static const SnapshotScope playlists;    // 4
    static const SnapshotScope settings;     // 8

    constexpr SnapshotScope() noexcept = default;
    constexpr explicit SnapshotScope(std::int64_t raw) noexcept : rawValue(raw) {}
    // The union of the listed members.
    constexpr SnapshotScope(std::initializer_list<SnapshotScope> members) noexcept {
        for (const SnapshotScope member : members) rawValue |= member.rawValue;
    }

    [[nodiscard]] constexpr bool contains(SnapshotScope other) const noexcept {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    [[nodiscard]] constexpr bool isSubset(SnapshotScope of) const noexcept { return of.contains(*this); }
    [[nodiscard]] constexpr bool isDisjoint(SnapshotScope with) const noexcept {
        return (rawValue & with.rawValue) == 0;
    }
    [[nodiscard]] constexpr bool isEmpty() const noexcept { return rawValue == 0; }

    // The display names of the members present ("Items", "Collections", "Playlists",
    // "Settings", in that order); other bits have none.
    [[nodiscard]] std::vector<std::string> displayName() const;
    // How many of the four members are present.
    [[nodiscard]] int partCount() const noexcept;

    friend constexpr SnapshotScope operator|(SnapshotScope left, SnapshotScope right) noexcept {
        return SnapshotScope(left.rawValue | right.rawValue);
    }
    friend constexpr SnapshotScope operator&(SnapshotScope left, SnapshotScope right) noexcept {
        return SnapshotScope(left.rawValue & right.rawValue);
    }
    friend constexpr SnapshotScope operator^(SnapshotScope left, SnapshotScope right) noexcept {
        return SnapshotScope(left.rawValue ^ right.rawValue);
    }
    // Subtraction: the members of `left` that are not in `right`.
    friend constexpr SnapshotScope operator-(SnapshotScope left, SnapshotScope right) noexcept {
        return SnapshotScope(left.rawValue & ~right.rawValue);
    }

    bool operator==(const SnapshotScope&) const = default;
};

inline constexpr SnapshotScope SnapshotScope::items(std::int64_t{1});
inline constexpr SnapshotScope SnapshotScope::collections(std::int64_t{2});
inline constexpr SnapshotScope SnapshotScope::playlists(std::int64_t{4});
inline constexpr SnapshotScope SnapshotScope::settings(std::int64_t{8});

}  // namespace korvessa
