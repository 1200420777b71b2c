#pragma once

#include "Foundation/RawValue.h"

#include <optional>
#include <string_view>

namespace korvessa::gui {

// The user's appearance choice, stored under the user default "appearanceMode".
enum class AppearanceMode { automatic, light, dark };

[[nodiscard]] std::string_view toRaw(AppearanceMode mode) noexcept;

enum class ColorScheme { light, dark };

// "light" and "dark" exactly pick a scheme; anything else ("auto", another spelling, no
// value) follows the system appearance.
[[nodiscard]] std::optional<ColorScheme> preferredColorScheme(std::optional<std::string_view> storedText) noexcept;

}  // namespace korvessa::gui

namespace korvessa {

template <>
[[nodiscard]] std::optional<gui::AppearanceMode> fromRaw<gui::AppearanceMode>(std::string_view text);

}  // namespace korvessa
