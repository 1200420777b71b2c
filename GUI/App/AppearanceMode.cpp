/*
 * Maps appearance choices to and from their stored text, and turns the stored text into an
 * explicit colour scheme or none.
 */
#include "App/AppearanceMode.h"

#include <array>

namespace korvessa::gui {

namespace {

// The candidates fromRaw tries in turn.
constexpr std::array kModes{AppearanceMode::automatic, AppearanceMode::light, AppearanceMode::dark};

}  // namespace

std::string_view toRaw(AppearanceMode mode) noexcept {
    switch (mode) {
        case AppearanceMode::automatic: return "auto";
        case AppearanceMode::light: return "light";
        case AppearanceMode::dark: return "dark";
    }
    // Reached only for a value outside the enumerators; gives an empty view.
    return {};
}

std::optional<ColorScheme> preferredColorScheme(std::optional<std::string_view> storedText) noexcept {
    if (storedText == toRaw(AppearanceMode::light)) return ColorScheme::light;
    if (storedText == toRaw(AppearanceMode::dark)) return ColorScheme::dark;
    return std::nullopt;
}

}  // namespace korvessa::gui

namespace korvessa {

// Matching is exact, so "Dark" or "automatic" gives nullopt.
template <>
std::optional<gui::AppearanceMode> fromRaw<gui::AppearanceMode>(std::string_view text) {
    for (const gui::AppearanceMode mode : gui::kModes) {
        if (gui::toRaw(mode) == text) return mode;
    }
    return std::nullopt;
}

}  // namespace korvessa
