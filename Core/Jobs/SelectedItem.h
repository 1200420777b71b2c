#pragma once

#include "Foundation/RawValue.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvessa {

// One library item a job is narrowed to, copied from the server's data when it was chosen.
struct SelectedItem {
    enum class ItemType { movie, show, season, episode, artist, album, track };

    std::string ratingKey;
    std::string title;
    ItemType type = ItemType::movie;
    std::optional<std::int64_t> year;
    std::optional<std::string> edition;  // a movie's edition title
    std::optional<std::string> parentRatingKey;
    std::optional<std::string> parentTitle;
    std::optional<std::string> grandparentRatingKey;
    std::optional<std::string> grandparentTitle;

    // "Title (1995) - Director's Cut": the year when set, the edition when set and not empty.
    [[nodiscard]] std::string displayTitle() const;

    [[nodiscard]] nlohmann::json toJSON() const;
    // Throws JobCodingError; an unknown item type fails, nothing is guessed.
    [[nodiscard]] static SelectedItem fromJSON(const nlohmann::json& value);

    bool operator==(const SelectedItem&) const = default;
};

inline constexpr std::array<SelectedItem::ItemType, 7> kAllSelectedItemTypes{
    SelectedItem::ItemType::movie,   SelectedItem::ItemType::show,   SelectedItem::ItemType::season,
    SelectedItem::ItemType::episode, SelectedItem::ItemType::artist, SelectedItem::ItemType::album,
    SelectedItem::ItemType::track};

[[nodiscard]] std::string_view toRaw(SelectedItem::ItemType type) noexcept;

template <>
[[nodiscard]] std::optional<SelectedItem::ItemType> fromRaw<SelectedItem::ItemType>(std::string_view text);

}  // namespace korvessa
