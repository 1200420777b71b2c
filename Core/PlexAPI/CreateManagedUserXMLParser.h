#pragma once

#include "PlexAPI/XMLEventReader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvessa::PlexAPI {

// Reads the new user's id from the create-managed-user answer: the "id" of the first element
// named "user" (in any letter case) whose "id" is a decimal integer.
class CreateManagedUserXMLParser final : private XMLEventHandler {
public:
    explicit CreateManagedUserXMLParser(std::string data);

    [[nodiscard]] std::optional<int64_t> parse();

private:
    void startElement(const std::string& name, const XMLAttributes& attributes) override;
    void endElement(const std::string& name) override;

    std::string data_;
    std::optional<int64_t> userId_;
};

}  // namespace korvessa::PlexAPI
