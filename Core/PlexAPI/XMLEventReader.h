#pragma once

#include <map>
#include <string>
#include <string_view>

namespace korvessa::PlexAPI {

using XMLAttributes = std::map<std::string, std::string>;

// Receives the elements of an XML document in document order.
class XMLEventHandler {
public:
    XMLEventHandler() = default;
    XMLEventHandler(const XMLEventHandler&) = default;
    XMLEventHandler& operator=(const XMLEventHandler&) = default;
    XMLEventHandler(XMLEventHandler&&) = default;
    XMLEventHandler& operator=(XMLEventHandler&&) = default;
    virtual ~XMLEventHandler() = default;

    virtual void startElement(const std::string& name, const XMLAttributes& attributes) = 0;
    virtual void endElement(const std::string& name) = 0;
};

// Reads `document` (namespaces not interpreted) and reports its elements to `handler` up to
// the first fault. Returns whether the whole document was well-formed. A document type
// declaration ends the reading as a fault: answers of the account service never carry one,
// and refusing it keeps entity expansion and external entities out.
[[nodiscard]] bool readXMLEvents(std::string_view document, XMLEventHandler& handler);

}  // namespace korvessa::PlexAPI
