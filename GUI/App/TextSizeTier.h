#pragma once

#include "Foundation/RawValue.h"

#include <optional>
#include <string_view>

namespace korvessa::gui {

// The user's text size, stored under the user default "textSizeTier"; "default" is the
// platform's size, the others scale it.
enum class TextSizeTier { standard, large, extraLarge };

[[nodiscard]] std::string_view toRaw(TextSizeTier tier) noexcept;
[[nodiscard]] double sizeFactor(TextSizeTier tier) noexcept;

}  // namespace korvessa::gui

namespace korvessa {

template <>
[[nodiscard]] std::optional<gui::TextSizeTier> fromRaw<gui::TextSizeTier>(std::string_view text);

}  // namespace korvessa
