#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace korvessa {

// The one form of the JSON files people may open: pretty-printed, keys of every object in
// sorted order, dates already written as ISO-8601 text by the caller.
[[nodiscard]] std::string prettyJSON(const nlohmann::json& document);

}  // namespace korvessa
