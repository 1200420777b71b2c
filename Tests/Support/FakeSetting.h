#pragma once

#include <string>

namespace korvessa::testing {

// One preference of a library section, an item or a collection, as the server lists it.
struct FakeSetting {
    std::string id{};
    std::string label{};
    std::string type{};  // "bool", "int", "text"
    std::string defaultValue{};
    std::string value{};
};

}  // namespace korvessa::testing
