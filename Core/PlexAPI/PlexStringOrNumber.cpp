#include "PlexAPI/PlexStringOrNumber.h"

#include "PlexAPI/JSONDecoding.h"

namespace korvessa {

PlexStringOrNumber PlexStringOrNumber::fromJSON(const nlohmann::json& value) {
    if (value.is_string()) return {value.get<std::string>()};
    if (const std::optional<int64_t> number = PlexAPI::wholeNumber(value)) return {std::to_string(*number)};
    if (value.is_number_unsigned()) return {std::to_string(value.get<uint64_t>())};
    if (value.is_number_float()) return {value.dump()};
    return {};
}

}  // namespace korvessa
