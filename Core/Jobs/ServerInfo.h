#pragma once

#include <string>

namespace korvessa {

// A media server of the signed-in account, as screens and jobs pass it around.
struct ServerInfo {
    std::string id;  // the server's machine identifier
    std::string name;
    bool owned = false;  // the signed-in account owns it

    bool operator==(const ServerInfo&) const = default;
};

}  // namespace korvessa
