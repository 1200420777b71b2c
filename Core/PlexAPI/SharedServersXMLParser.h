#pragma once

#include "PlexAPI/PlexSharedServer.h"
#include "PlexAPI/XMLEventReader.h"

#include <string>
#include <vector>

namespace korvessa::PlexAPI {

// Reads the account service's shares answer: each "SharedServer" element with its "Section"
// children becomes one share. Element names are compared exactly.
class SharedServersXMLParser final : private XMLEventHandler {
public:
    explicit SharedServersXMLParser(std::string data);

    // The shares in document order. On malformed XML, the shares completed before the fault.
    [[nodiscard]] std::vector<PlexSharedServer> parse();

private:
    void startElement(const std::string& name, const XMLAttributes& attributes) override;
    void endElement(const std::string& name) override;

    std::string data_;
    std::vector<PlexSharedServer> servers_;
    std::vector<PlexSharedServer::SharedSection> currentSections_;
    XMLAttributes currentAttributes_;
    bool inSharedServer_ = false;
};

}  // namespace korvessa::PlexAPI
