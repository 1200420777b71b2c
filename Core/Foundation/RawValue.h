#pragma once

#include <optional>
#include <string_view>

namespace korvessa {

// Enumerations whose values are texts: each such enumeration declares an overload
// `toRaw(Enum)` and a specialisation `fromRaw<Enum>(text)`, which accepts exactly the
// enumeration's texts (case-sensitive) and gives no value for any other text.
template <typename Enum>
[[nodiscard]] std::optional<Enum> fromRaw(std::string_view text) = delete;

}  // namespace korvessa
