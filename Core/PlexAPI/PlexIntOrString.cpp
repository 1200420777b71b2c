#include "PlexAPI/PlexIntOrString.h"

#include "PlexAPI/JSONDecoding.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace korvessa {

namespace {

int64_t integerSpelledBy(std::string_view text) noexcept {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return 0;
    // from_chars takes a minus sign but no plus sign.
    const std::string_view number = text.front() == '+' ? digits : text;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc{} && end == number.data() + number.size() ? value : 0;
}

}  // namespace

PlexIntOrString PlexIntOrString::fromJSON(const nlohmann::json& value) noexcept {
    if (const std::optional<int64_t> number = PlexAPI::wholeNumber(value)) return {*number};
    if (value.is_string()) return {integerSpelledBy(value.get_ref<const std::string&>())};
    return {0};
}

}  // namespace korvessa
