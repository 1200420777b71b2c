/*
 * Maps each text size tier to its stored raw name and its font scale, and parses a raw name back
 * into a tier. Note that the standard tier is stored as "default".
 */
#include "App/TextSizeTier.h"

#include <array>

namespace korvessa::gui {

std::string_view toRaw(TextSizeTier tier) noexcept {
    switch (tier) {
        case TextSizeTier::standard: return "default";
        case TextSizeTier::large: return "large";
        case TextSizeTier::extraLarge: return "extraLarge";
    }
    // Reached only for a value outside the three enumerators; it returns an empty view.
    return {};
}

double sizeFactor(TextSizeTier tier) noexcept {
    switch (tier) {
        case TextSizeTier::standard: return 1.0;
        case TextSizeTier::large: return 1.25;
        case TextSizeTier::extraLarge: return 1.5;
    }
    return 1.0;
}

}  // namespace korvessa::gui

namespace korvessa {

// Unknown text gives nullopt, and so does "standard", because the stored name for that tier is
// "default".
template <>
std::optional<gui::TextSizeTier> fromRaw<gui::TextSizeTier>(std::string_view text) {
    for (const auto tier : {gui::TextSizeTier::standard, gui::TextSizeTier::large, gui::TextSizeTier::extraLarge}) {
        if (gui::toRaw(tier) == text) return tier;
    }
    return std::nullopt;
}

}  // namespace korvessa
