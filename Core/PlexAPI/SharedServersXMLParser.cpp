/*
 * Collects shares from the XML event stream. A SharedServer start records its attributes and opens
 * an empty section list, Section starts inside it add sections, and the matching end builds the
 * share and resets that state. parse clears everything first, so it can be called again on the
 * same data.
 */
#include "PlexAPI/SharedServersXMLParser.h"

#include <utility>

namespace korvessa::PlexAPI {

SharedServersXMLParser::SharedServersXMLParser(std::string data) : data_(std::move(data)) {}

std::vector<PlexSharedServer> SharedServersXMLParser::parse() {
    servers_.clear();
    currentSections_.clear();
    currentAttributes_.clear();
    inSharedServer_ = false;
    // A fault ends the reading; what was complete before it is the answer.
    (void)readXMLEvents(data_, *this);
    return servers_;
}

void SharedServersXMLParser::startElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "SharedServer") {
        inSharedServer_ = true;
        currentAttributes_ = attributes;
        currentSections_.clear();
    } else if (name == "Section" && inSharedServer_) {
        currentSections_.push_back(PlexSharedServer::SharedSection::fromAttributes(attributes));
    }
}

void SharedServersXMLParser::endElement(const std::string& name) {
    // Every other end tag, Section included, changes nothing.
    if (name != "SharedServer") return;
    servers_.push_back(PlexSharedServer::fromAttributes(currentAttributes_, std::move(currentSections_)));
    inSharedServer_ = false;
    currentAttributes_.clear();
    // Cleared after the move, because a moved-from vector's contents are unspecified.
    currentSections_.clear();
}

}  // namespace korvessa::PlexAPI
