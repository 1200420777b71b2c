/*
 * Builds shared-server records from two sources. A JSON object is decoded strictly, with "id"
 * required. XML element attributes are read leniently, so missing or non-numeric values fall back
 * instead of failing. On the XML path, each "Section" element becomes a SharedSection through
 * fromAttributes, and the sections are passed in together with their server's attributes.
 */
#include "PlexAPI/PlexSharedServer.h"

#include "PlexAPI/DecimalInteger.h"
#include "PlexAPI/JSONDecoding.h"
#include "PlexAPI/XMLEventReader.h"

namespace korvessa::PlexAPI {

namespace {

// A missing attribute gives no value rather than an empty text.
std::optional<std::string> sharedAttribute(const XMLAttributes& attributes, const std::string& name) {
    const auto found = attributes.find(name);
    if (found == attributes.end()) return std::nullopt;
    return found->second;
}

// A present attribute whose text is no decimal integer, e.g. id="abc", gives no value, exactly
// like a missing one.
std::optional<int64_t> sharedIntegerAttribute(const XMLAttributes& attributes, const std::string& name) {
    const std::optional<std::string> text = sharedAttribute(attributes, name);
    return text ? parseDecimalInteger(*text) : std::nullopt;
}

// The first attribute that exists decides, even when it is no number.
std::optional<std::string> firstPresentAttribute(const XMLAttributes& attributes, const std::string& first,
                                                 const std::string& second) {
    // Chooses by presence alone: with userID="x" and invitedId="7", the result is "x", which later
    // parses to no number.
    return attributes.contains(first) ? sharedAttribute(attributes, first) : sharedAttribute(attributes, second);
}

}  // namespace

// This form requires an object with "id". "shared" stays absent when its key is missing, whereas
// the XML form below always fills it.
PlexSharedServer::SharedSection PlexSharedServer::SharedSection::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .id = required<int64_t>(value, "id"),
        .key = optional<std::string>(value, "key"),
        .title = optional<std::string>(value, "title"),
        .type = optional<std::string>(value, "type"),
        .shared = optional<bool>(value, "shared"),
    };
}

// Never fails: every field is either optional text or has a fallback.
PlexSharedServer::SharedSection PlexSharedServer::SharedSection::fromAttributes(const XMLAttributes& attributes) {
    return {
        .id = sharedIntegerAttribute(attributes, "id").value_or(0),
        .key = sharedAttribute(attributes, "key"),
        .title = sharedAttribute(attributes, "title"),
        .type = sharedAttribute(attributes, "type"),
        .shared = sharedAttribute(attributes, "shared") == "1",
    };
}

PlexSharedServer PlexSharedServer::fromJSON(const nlohmann::json& value) {
    using namespace JSONDecoding;
    requireObject(value);
    return {
        .id = required<int64_t>(value, "id"),
        .machineIdentifier = optional<std::string>(value, "machineIdentifier"),
        .accessToken = optional<std::string>(value, "accessToken"),
        .name = optional<std::string>(value, "name"),
        .ownerId = optional<int64_t>(value, "ownerId"),
        .invitedId = optional<int64_t>(value, "invitedId"),
        .invitedEmail = optional<std::string>(value, "invitedEmail"),
        .username = optional<std::string>(value, "username"),
        .sections = optional<std::vector<SharedSection>>(value, "sections"),
    };
}

// An empty section list is stored as absent, so a server without "Section" elements compares equal
// to a JSON one without a "sections" key.
PlexSharedServer PlexSharedServer::fromAttributes(const XMLAttributes& attributes,
                                                  std::vector<SharedSection> sections) {
    // Kept as text first, so that the choice between the two names is made on presence before any
    // parsing.
    const std::optional<std::string> invited = firstPresentAttribute(attributes, "userID", "invitedId");
    return {
        .id = sharedIntegerAttribute(attributes, "id").value_or(0),
        .machineIdentifier = sharedAttribute(attributes, "machineIdentifier"),
        .accessToken = sharedAttribute(attributes, "accessToken"),
        .name = sharedAttribute(attributes, "name"),
        .ownerId = sharedIntegerAttribute(attributes, "ownerId"),
        .invitedId = invited ? parseDecimalInteger(*invited) : std::nullopt,
        .invitedEmail = firstPresentAttribute(attributes, "email", "invitedEmail"),
        .username = sharedAttribute(attributes, "username"),
        .sections = sections.empty() ? std::nullopt : std::optional(std::move(sections)),
    };
}

}  // namespace korvessa::PlexAPI
