#include "Foundation/PrettyJSON.h"

#include <nlohmann/json.hpp>

namespace korvessa {

std::string prettyJSON(const nlohmann::json& document) {
    // Objects are ordered maps, so keys come out sorted.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace korvessa
