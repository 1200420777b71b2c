#pragma once

#include <QIcon>

#include <string_view>

namespace korvessa::gui::Icons {

// The icon of a symbol name ("server.rack", "questionmark.circle"): the freedesktop theme's
// icon when the theme has one, else the bundled drawing, so the app looks right without a theme.
[[nodiscard]] QIcon icon(std::string_view symbolName);

}  // namespace korvessa::gui::Icons
