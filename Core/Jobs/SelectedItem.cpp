/*
 * Gives a selected item its display title and its JSON form, and maps its item type to and from
 * the lower-case text stored in that form. toRaw's switch is the one place that holds each type's
 * text. fromRaw finds a type by comparing every member of kAllSelectedItemTypes with toRaw's text,
 * so the two directions cannot drift apart.
 */
#include "Jobs/SelectedItem.h"

#include "Jobs/JobJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa {

using nlohmann::json;

std::string SelectedItem::displayTitle() const {
    std::string text = title;
    if (year) text += " (" + std::to_string(*year) + ")";
    // An edition that is present but empty adds nothing, so the title never ends in a bare " - ".
    if (edition && !edition->empty()) text += " - " + *edition;
    return text;
}

json SelectedItem::toJSON() const {
    // Optional fields are written only when set, so an unset one becomes an absent key, not a
    // null.
    json object = {{"ratingKey", ratingKey}, {"title", title}, {"type", std::string(toRaw(type))}};
    if (year) object["year"] = *year;
    if (edition) object["edition"] = *edition;
    if (parentRatingKey) object["parentRatingKey"] = *parentRatingKey;
    if (parentTitle) object["parentTitle"] = *parentTitle;
    if (grandparentRatingKey) object["grandparentRatingKey"] = *grandparentRatingKey;
    if (grandparentTitle) object["grandparentTitle"] = *grandparentTitle;
    return object;
}

SelectedItem SelectedItem::fromJSON(const json& value) {
    const JobJSON::ObjectReader reader(value, "a selected item");
    return {.ratingKey = reader.text("ratingKey"),
            .title = reader.text("title"),
            .type = reader.rawValue<ItemType>("type"),
            .year = reader.optionalInteger("year"),
            .edition = reader.optionalText("edition"),
            .parentRatingKey = reader.optionalText("parentRatingKey"),
            .parentTitle = reader.optionalText("parentTitle"),
            .grandparentRatingKey = reader.optionalText("grandparentRatingKey"),
            .grandparentTitle = reader.optionalText("grandparentTitle")};
}

std::string_view toRaw(SelectedItem::ItemType type) noexcept {
    switch (type) {
        case SelectedItem::ItemType::movie: return "movie";
        case SelectedItem::ItemType::show: return "show";
        case SelectedItem::ItemType::season: return "season";
        case SelectedItem::ItemType::episode: return "episode";
        case SelectedItem::ItemType::artist: return "artist";
        case SelectedItem::ItemType::album: return "album";
        case SelectedItem::ItemType::track: return "track";
    }
    // Reached only with a value outside the enumeration; it falls back to movie.
    return "movie";
}

template <>
std::optional<SelectedItem::ItemType> fromRaw<SelectedItem::ItemType>(std::string_view text) {
    // A linear search over the seven types; unknown text, including text in a different case,
    // yields nullopt.
    for (const SelectedItem::ItemType type : kAllSelectedItemTypes) {
        if (toRaw(type) == text) return type;
    }
    return std::nullopt;
}

}  // namespace korvessa
