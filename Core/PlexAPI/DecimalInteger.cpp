/*
 * Checks the text's shape by hand, then lets from_chars convert it and check its range.
 */
#include "PlexAPI/DecimalInteger.h"

#include <charconv>

namespace korvessa::PlexAPI {

std::optional<int64_t> parseDecimalInteger(std::string_view text) noexcept {
    const bool hasSign = !text.empty() && (text.front() == '+' || text.front() == '-');
    const std::string_view digits = hasSign ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    // from_chars reads a "-" but not a "+".
    const std::string_view number = !text.empty() && text.front() == '+' ? digits : text;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Text past the range, such as "9223372036854775808", fails here with result_out_of_range and
    // gives an absent value.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

}  // namespace korvessa::PlexAPI
