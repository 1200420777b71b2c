#pragma once

#include <string>
#include <string_view>

namespace korvessa {

// A setting that the environment may override: the variable's value when it is set and
// not empty, else the built-in default.
[[nodiscard]] std::string environmentSetting(const char* variable, std::string_view defaultValue);

}  // namespace korvessa
