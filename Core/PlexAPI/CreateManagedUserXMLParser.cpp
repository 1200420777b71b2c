/*
 * Runs an XML event reader over the stored answer and keeps the id of the first user element that
 * yields one.
 */
#include "PlexAPI/CreateManagedUserXMLParser.h"

#include "Foundation/UnicodeText.h"
#include "PlexAPI/DecimalInteger.h"

#include <utility>

namespace korvessa::PlexAPI {

CreateManagedUserXMLParser::CreateManagedUserXMLParser(std::string data) : data_(std::move(data)) {}

std::optional<int64_t> CreateManagedUserXMLParser::parse() {
    // Resetting first lets a second parse of the same data start fresh. The reader's own result is
    // discarded, so only userId_ decides the outcome.
    userId_.reset();
    (void)readXMLEvents(data_, *this);
    return userId_;
}

void CreateManagedUserXMLParser::startElement(const std::string& name, const XMLAttributes& attributes) {
    // Once an id is found, later elements are ignored. If a user element's id fails to parse,
    // userId_ stays empty, so a later user element can still supply one.
    if (userId_ || attributes.empty() || UnicodeText::lowercased(name) != "user") return;
    const auto id = attributes.find("id");
    if (id != attributes.end()) userId_ = parseDecimalInteger(id->second);
}

void CreateManagedUserXMLParser::endElement(const std::string& /*name*/) {}

}  // namespace korvessa::PlexAPI
