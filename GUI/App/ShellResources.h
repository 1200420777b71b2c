#pragma once

namespace korvessa::gui {

// Registers the bundled icons and guides; the library is static, so its resources need this
// once before first use. Safe to call more than once.
void initializeShellResources();

}  // namespace korvessa::gui
