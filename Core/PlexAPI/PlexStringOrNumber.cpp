/*
 * Turns a JSON string or number into text, trying a string, then a whole number, then any other
 * number.
 */
#include "PlexAPI/PlexStringOrNumber.h"

#include "PlexAPI/JSONDecoding.h"

#include <array>
#include <charconv>

namespace korvessa::PlexAPI {

PlexStringOrNumber PlexStringOrNumber::fromJSON(const nlohmann::json& value) {
    if (value.is_string()) return {value.get<std::string>()};
    if (const std::optional<int64_t> whole = JSONDecoding::integerIfAny(value)) return {std::to_string(*whole)};
    if (value.is_number()) {
        std::array<char, 32> text{};
        // 32 characters hold any shortest double text; to_chars without a format gives the
        // shortest form that reads back to the same value.
        const auto result = std::to_chars(text.data(), text.data() + text.size(), value.get<double>());
        return {std::string(text.data(), result.ptr)};
    }
    return {};
}

}  // namespace korvessa::PlexAPI
