/*
 * Decodes a server integer that may arrive as a number or as decimal text, falling back to 0.
 */
#include "PlexAPI/PlexIntOrString.h"

#include "PlexAPI/DecimalInteger.h"
#include "PlexAPI/JSONDecoding.h"

namespace korvessa::PlexAPI {

PlexIntOrString PlexIntOrString::fromJSON(const nlohmann::json& value) {
    // The number check runs first, so a JSON integer never reaches the string path; any other JSON
    // type gives 0.
    if (const std::optional<int64_t> number = JSONDecoding::integerIfAny(value)) return {*number};
    if (value.is_string()) return {parseDecimalInteger(value.get_ref<const std::string&>()).value_or(0)};
    return {0};
}

}  // namespace korvessa::PlexAPI
