#pragma once

#include <filesystem>

namespace korvessa::Locations {

// The user's base folders after the XDG base-directory rules; read from the environment on
// every call and never created here.
[[nodiscard]] std::filesystem::path homeDirectory();
[[nodiscard]] std::filesystem::path dataHome();    // $XDG_DATA_HOME, else ~/.local/share
[[nodiscard]] std::filesystem::path stateHome();   // $XDG_STATE_HOME, else ~/.local/state
[[nodiscard]] std::filesystem::path configHome();  // $XDG_CONFIG_HOME, else ~/.config

}  // namespace korvessa::Locations
